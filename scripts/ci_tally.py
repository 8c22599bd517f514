#!/usr/bin/env python3
"""Counts what CI ran, and fails on a skip nobody allowed.

A tally is a file of tab-separated lines: result (passed, failed, skipped), name, pass (the build it
ran in, e.g. "sanitizer build", or empty), message. Every skip must match a line of the allow-list
(.ci/allowed-skips: a test name pattern, as the shell matches names, then why CI may skip it).

  ci_tally.py junit TALLY JUNIT_FILE [PASS]     adds the tests of one ctest run (--output-junit)
  ci_tally.py add TALLY RESULT NAME [MESSAGE]   adds one check CI ran itself
  ci_tally.py check TALLY ALLOWED PREFIX        prints "PREFIX N passed, F failed, K skipped: ..."
                                                and exits 1 on a failure or a skip not allowed
"""

import fnmatch
import sys
import xml.etree.ElementTree as ElementTree

RESULTS = ("passed", "failed", "skipped")


def one_line(text):
    return " ".join(text.split())


def skip_message(case):
    """What a skipped test said: ctest's reason, then the last line of its output."""
    skipped = case.find("skipped")
    reason = skipped.get("message", "") if skipped is not None else ""
    out = case.findtext("system-out") or ""
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    said = [line for line in lines if "skip" in line.lower() and not line.startswith("[")]
    last = said[-1] if said else (lines[-1] if lines else "")
    return one_line("%s: %s" % (reason, last) if last else reason)


def read_junit(path, where):
    rows = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        status = case.get("status", "")
        name = case.get("name", "?")
        if status == "run" and case.find("failure") is None:
            rows.append(("passed", name, where, ""))
        elif status in ("notrun", "disabled"):
            rows.append(("skipped", name, where, skip_message(case)))
        else:
            rows.append(("failed", name, where, ""))
    return rows


def read_tally(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 4 and parts[0] in RESULTS:
                rows.append(tuple(parts))
    return rows


def append(path, rows):
    with open(path, "a", encoding="utf-8") as f:
        for row in rows:
            f.write("\t".join(one_line(part).replace("\t", " ") for part in row) + "\n")


def read_allowed(path):
    allowed = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 1)
            if len(parts) != 2:
                sys.exit("%s: %r gives no reason why the test may skip" % (path, line))
            allowed.append((parts[0], parts[1]))
    return allowed


def check(tally, allowed_file, prefix):
    rows = read_tally(tally)
    allowed = read_allowed(allowed_file)
    passed = [r for r in rows if r[0] == "passed"]
    failed = [r for r in rows if r[0] == "failed"]
    skipped = []
    refused = []
    for _, name, where, message in (r for r in rows if r[0] == "skipped"):
        reason = next((why for pattern, why in allowed if fnmatch.fnmatchcase(name, pattern)), None)
        if reason is None:
            refused.append((name, where, message))
        else:
            skipped.append("%s (%s%s)" % (name, reason, ", " + where if where else ""))
    for name, where, message in refused:
        print("%s %s%s was skipped, and %s does not allow it to skip: %s"
              % (prefix, name, " (" + where + ")" if where else "", allowed_file, message))
    for _, name, where, _ in failed:
        print("%s %s%s failed" % (prefix, name, " (" + where + ")" if where else ""))
    line = "%s %d passed, %d failed, %d skipped" % (prefix, len(passed), len(failed),
                                                   len(skipped) + len(refused))
    if skipped:
        line += ": " + ", ".join(skipped)
    print(line)
    return 1 if failed or refused else 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "junit":
        append(argv[2], read_junit(argv[3], argv[4] if len(argv) > 4 else ""))
        return 0
    if len(argv) >= 5 and argv[1] == "add" and argv[3] in RESULTS:
        append(argv[2], [(argv[3], argv[4], "", argv[5] if len(argv) > 5 else "")])
        return 0
    if len(argv) == 5 and argv[1] == "check":
        return check(argv[2], argv[3], argv[4])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
