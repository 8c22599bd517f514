#!/usr/bin/env python3
"""scripts/ci_tally.py on a ctest JUnit file: the counts of the last line, and the exit status that
fails CI on a failure or on a skip the allow-list does not name."""

import os
import subprocess
import sys
import tempfile
import unittest

TALLY = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "ci_tally.py")

# What ctest 3.25 writes with --output-junit: a pass, a skip by SKIP_RETURN_CODE, one by
# SKIP_REGULAR_EXPRESSION (GoogleTest's GTEST_SKIP), and a failure.
JUNIT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="4" failures="1" disabled="0" skipped="2">
  <testcase name="e2e.Ok" classname="e2e.Ok" time="0.1" status="run"><system-out>fine</system-out></testcase>
  <testcase name="e2e.NoStrace" classname="e2e.NoStrace" time="0.1" status="notrun">
    <skipped message="SKIP_RETURN_CODE=77"/>
    <system-out>e2e: strace may not trace here; skipped
</system-out>
  </testcase>
  <testcase name="Cups.Prints" classname="Cups.Prints" time="0.1" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>[ RUN      ] Cups.Prints
cups_print_test.cpp:87: Skipped
not root
[  SKIPPED ] Cups.Prints (0 ms)
</system-out>
  </testcase>
  <testcase name="Unit.Breaks" classname="Unit.Breaks" time="0.1" status="fail"><failure message=""/></testcase>
</testsuite>
"""


class CiTally(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.junit = self.path("results.xml", JUNIT)
        self.tally = self.path("tally.tsv", "")

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name, text):
        p = os.path.join(self.dir.name, name)
        with open(p, "w", encoding="utf-8") as f:
            f.write(text)
        return p

    def tally_of(self, *args):
        done = subprocess.run([sys.executable, TALLY] + list(args), capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def check(self, allowed, drop_failure=True):
        junit = JUNIT
        if drop_failure:
            start = junit.index('  <testcase name="Unit.Breaks"')
            junit = junit[:start] + junit[junit.index("</testsuite>"):]
        self.path("results.xml", junit)
        self.assertEqual(self.tally_of("junit", self.tally, self.junit)[0], 0)
        return self.tally_of("check", self.tally, self.path("allowed", allowed), "CI:")

    def test_the_last_line_and_the_status_follow_the_allow_list(self):
        cases = [
            # allow-list, exit status, last line
            ("e2e.NoStrace  no ptrace here\nCups.*  not root\n", 0,
             "CI: 1 passed, 0 failed, 2 skipped: e2e.NoStrace (no ptrace here), "
             "Cups.Prints (not root)"),
            ("e2e.*  no ptrace here\n", 1, "CI: 1 passed, 0 failed, 2 skipped: e2e.NoStrace (no ptrace here)"),
            ("# nothing may skip\n", 1, "CI: 1 passed, 0 failed, 2 skipped"),
        ]
        for allowed, status, last in cases:
            with self.subTest(allowed=allowed):
                open(self.tally, "w").close()
                code, out = self.check(allowed)
                self.assertEqual(code, status, out)
                self.assertEqual(out.strip().splitlines()[-1], last)
                if status:
                    self.assertIn("Cups.Prints was skipped, and", out)
                    self.assertIn("does not allow it to skip", out)

    def test_a_failure_fails_even_with_every_skip_allowed(self):
        code, out = self.check("*  anything\n", drop_failure=False)
        self.assertEqual(code, 1, out)
        self.assertIn("CI: Unit.Breaks failed", out)
        self.assertEqual(out.strip().splitlines()[-1],
                         "CI: 1 passed, 1 failed, 2 skipped: e2e.NoStrace (anything), Cups.Prints (anything)")

    def test_a_check_ci_ran_itself_counts_and_its_skip_needs_a_reason_too(self):
        self.tally_of("add", self.tally, "passed", "clean-install")
        self.tally_of("add", self.tally, "skipped", "clean-install --no-recommends", "SKIPPED: no mirror")
        allowed = self.path("allowed", "clean-install*  no clean root here\n")
        code, out = self.tally_of("check", self.tally, allowed, "CI:")
        self.assertEqual(code, 0, out)
        self.assertEqual(out.strip(), "CI: 1 passed, 0 failed, 1 skipped: "
                                      "clean-install --no-recommends (no clean root here)")

    def test_an_allow_list_line_without_a_reason_is_refused(self):
        self.tally_of("add", self.tally, "skipped", "x", "")
        code, out = self.tally_of("check", self.tally, self.path("allowed", "x\n"), "CI:")
        self.assertNotEqual(code, 0)
        self.assertIn("gives no reason", out)


if __name__ == "__main__":
    unittest.main()
