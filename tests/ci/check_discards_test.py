#!/usr/bin/env python3
"""scripts/check_discards.py: the tree as it stands passes; a copy of it with one result dropped
without a reason fails, naming the file and line; and what is not a drop is not reported."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
CHECK = ROOT / "scripts" / "check_discards.py"
LAYERS = ("runtime", "tables", "cli", "forms", "app", "installer")

# A file of the forms layer that calls the program's own Status functions (Form::postRecord,
# Session::open) and a DOS service, in ways that drop their result, one way a line.
PLANTED = """
namespace merrivan::forms {
void planted(form::Form& form, db::Session& session, dos::Machine& machine) {
    (void)form.postRecord();
    std::ignore = form.close();
    [[maybe_unused]] auto opened = session.open("SEEKBOX");
    if (!form.postRecord())
        return;
    if (form.isRecordLocked() && !form.postRecord()) {
        return;
    }
    static_cast<void>(machine.close_file(3));
    if (!session.open("SEEKBOX"))
        return;
}
}  // namespace merrivan::forms
"""
PLANTED_LINES = {
    4: "(void) cast",
    5: "std::ignore",
    6: "[[maybe_unused]]",
    7: "if (!form.postRecord(...))",
    9: "if (!form.postRecord(...))",
    12: "static_cast<void>",
    13: "if (!session.open(...))",
}

# What the check must leave alone: a (void) of a variable, a status that is named and handled,
# a negated call of something that is no Status, comments and strings that only look like drops.
ALLOWED = """
namespace merrivan::forms {
// (void)form.postRecord(); in a comment
int allowed(form::Form& form, int unused, const std::string& text) {
    (void)unused;
    const char* words = "(void)form.postRecord(); std::ignore = x;";
    if (!text.empty())
        return 0;
    if (Status s = form.postRecord(); !s)
        return alreadyShown(s), 1;
    if (!form.postRecord())
        alreadyShown(form.firstRecord());
    return words[0];
}
}  // namespace merrivan::forms
"""


def run(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


class CheckDiscards(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.copy = pathlib.Path(self.dir.name)
        for layer in LAYERS:
            shutil.copytree(ROOT / layer, self.copy / layer,
                            ignore=shutil.ignore_patterns("*.png", "*.xpm", "*.bmp", "*.pdf"))

    def tearDown(self):
        self.dir.cleanup()

    def plant(self, name, text):
        path = self.copy / "forms" / "search" / "src" / name
        path.write_text(text, encoding="utf-8")
        return path

    def test_the_tree_passes(self):
        result = run(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("no result dropped without a reason", result.stdout)

    def test_every_planted_drop_is_named_by_file_and_line(self):
        self.plant("planted.cpp", PLANTED)
        result = run(self.copy)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        found = [line for line in result.stdout.splitlines()
                 if line.startswith("forms/search/src/planted.cpp:")]
        self.assertEqual(len(found), len(PLANTED_LINES), result.stdout)
        for line, what in PLANTED_LINES.items():
            self.assertTrue(
                any(f.startswith(f"forms/search/src/planted.cpp:{line}: ") and what in f
                    for f in found), f"line {line} ({what}) not reported:\n{result.stdout}")
        self.assertIn(f"check_discards: {len(PLANTED_LINES)} result(s)", result.stdout)

    def test_what_is_no_drop_passes(self):
        self.plant("allowed.cpp", ALLOWED)
        result = run(self.copy)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_tests_and_benchmarks_are_not_read(self):
        bench = self.copy / "bench"
        bench.mkdir()
        (bench / "bench.cpp").write_text(PLANTED, encoding="utf-8")
        result = run(self.copy)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
