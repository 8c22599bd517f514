#!/usr/bin/env python3
"""Finds a result the program throws away without saying why.

Errors are values (CONTRIBUTING.md): a Status or Result<T> is [[nodiscard]], and a caller that goes
on without one says why with alreadyShown(status, why) or bestEffort(status, why) (runtime/base
status.h; the installer, which shares no code with the program, with best_effort(error, why) of
installer/dos types.h). What the compiler can not see, this check finds in the program's layers
(tests, benchmarks and fuzz targets may do as they like):

  - a (void) or static_cast<void> cast of a call: it silences [[nodiscard]] with no reason given;
  - std::ignore = ...;
  - [[maybe_unused]] on a Status, Result or auto variable that a call initialises;
  - if (!call(...)) followed by a return, where call is a function the program declares as
    returning Status or Result<...> (called through an object, x.open(...), any such name but a
    few a library type uses too; called plainly, one the program declares as nothing else),
    alone or as one operand of the condition's && and ||: the failure stops the caller, and its
    reason is lost. Name the status and pass it on, show it, or `return alreadyShown(s);`.

Comments and string literals are not read. Exit status 1 lists every finding as FILE:LINE: what.

    scripts/check_discards.py [REPOSITORY]
"""
import pathlib
import re
import sys

LAYERS = ("runtime", "tables", "cli", "forms", "app", "installer")
SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}

# Names the program declares returning Status that library types also use for something else
# (std::optional::value, QPainter::begin, std::string::empty...): a negated call of one of these
# says nothing about a Status. (A library call of another name, QFile::open, is named first:
# `const bool readable = file.open(...)`.)
LIBRARY_NAMES = {"begin", "empty", "value", "ok", "error", "find", "count", "size", "get"}

RETURNS_STATUS = re.compile(
    r"\b(?:Status|Result\s*<[^;{}()]*?>)\s+(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(")
RETURNS_OTHER = re.compile(
    r"\b(?:bool|void|int|auto|std::\w+(?:<[^;{}()]*?>)?|[A-Z]\w*(?:<[^;{}()]*?>)?[*&]?)\s+"
    r"(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\([^;{}]*\)\s*(?:const\s*)?(?:override\s*)?[{;]")
VOID_CAST = re.compile(r"\(\s*void\s*\)\s*([^;]*)")
STATIC_VOID_CAST = re.compile(r"\bstatic_cast\s*<\s*void\s*>\s*\(")
IGNORE = re.compile(r"\bstd::ignore\s*=")
MAYBE_UNUSED = re.compile(
    r"\[\[\s*maybe_unused\s*\]\]\s*(?:const\s+)?(?:Status|Result\s*<[^;=]*>|auto)\b[^;=(){}]*=\s*[^;]*\(")
IF = re.compile(r"\bif\s*\(")
NEGATED_CALL = re.compile(r"^\s*!\s*((?:[A-Za-z_]\w*\s*(?:\.|->|::)\s*)*)([A-Za-z_]\w*)\s*\(")


def blank_out(text):
    """The text with comments and the insides of string and character literals replaced by
    spaces, so that positions and line numbers stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing(text, start, open_char, close_char):
    """The index just past the bracket that closes the one at `start`, or -1."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == open_char:
            depth += 1
        elif text[i] == close_char:
            depth -= 1
            if depth == 0:
                return i + 1
    return -1


def branch_after(text, at):
    """The statement (or braced block) that starts at `at`."""
    i = at
    while i < len(text) and text[i].isspace():
        i += 1
    if i < len(text) and text[i] == "{":
        end = closing(text, i, "{", "}")
        return text[i:end if end > 0 else len(text)]
    end = text.find(";", i)
    return text[i:end + 1 if end >= 0 else len(text)]


def program_files(root):
    for layer in LAYERS:
        base = root / layer
        if base.is_dir():
            for path in sorted(base.rglob("*")):
                if path.suffix in SOURCE_SUFFIXES and path.is_file():
                    yield path


def status_functions(texts):
    """The names the program declares as returning Status or Result: (for a call through an
    object, x.name() or x->name(); for a plain call, name(), only the names it declares as
    nothing else)."""
    status, other = set(), set()
    for text in texts:
        status.update(m.group(1) for m in RETURNS_STATUS.finditer(text))
        other.update(m.group(1) for m in RETURNS_OTHER.finditer(text)
                     if not m.group(0).lstrip().startswith(("Status", "Result")))
    members = status - LIBRARY_NAMES
    return members, members - other


def operands(condition):
    """The parts of a condition joined by && or || outside any bracket, with their offsets."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(condition):
        c = condition[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and condition.startswith(("&&", "||"), i):
            parts.append((start, condition[start:i]))
            start = i + 2
            i += 1
        i += 1
    parts.append((start, condition[start:]))
    return parts


def negated_status_call(operand, status_names):
    """The name of the call when the operand is exactly !call(...) of a Status function."""
    members, plain = status_names
    call = NEGATED_CALL.match(operand)
    through_object = call and re.search(r"(\.|->)\s*$", call.group(1))
    if not call or call.group(2) not in (members if through_object else plain):
        return None
    args_open = call.end() - 1
    if closing(operand, args_open, "(", ")") != len(operand.rstrip()):
        return None
    return (call.group(1) + call.group(2)).replace(" ", "")


def findings(path, text, status_names):
    line_of = lambda index: text.count("\n", 0, index) + 1
    for m in VOID_CAST.finditer(text):
        if "(" in m.group(1):
            yield line_of(m.start()), "a (void) cast of a call drops its result without a reason"
    for m in STATIC_VOID_CAST.finditer(text):
        yield line_of(m.start()), "a static_cast<void> of a call drops its result without a reason"
    for m in IGNORE.finditer(text):
        yield line_of(m.start()), "std::ignore = drops a result without a reason"
    for m in MAYBE_UNUSED.finditer(text):
        yield line_of(m.start()), "[[maybe_unused]] on a call's result drops it without a reason"
    for m in IF.finditer(text):
        open_paren = m.end() - 1
        end = closing(text, open_paren, "(", ")")
        if end < 0:
            continue
        condition = text[open_paren + 1:end - 1]
        names = [negated_status_call(part, status_names) for _, part in operands(condition)]
        names = [name for name in names if name]
        if names and re.search(r"\breturn\b", branch_after(text, end)):
            yield line_of(m.start()), (f"if (!{names[0]}(...)) returns without the reason: name "
                                       "the status and pass it on, show it, or say why it is "
                                       "dropped")


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    files = list(program_files(root))
    texts = {path: blank_out(path.read_text(encoding="utf-8", errors="replace")) for path in files}
    names = status_functions(texts.values())
    found = []
    for path, text in texts.items():
        for line, what in findings(path, text, names):
            found.append(f"{path.relative_to(root)}:{line}: {what}")
    if found:
        print("\n".join(sorted(found)))
        print(f"check_discards: {len(found)} result(s) dropped without a reason")
        return 1
    print(f"check_discards: no result dropped without a reason ({len(files)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
