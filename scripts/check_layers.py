#!/usr/bin/env python3
"""Checks that every #include of a project header follows the layer rules of CONTRIBUTING.md.

Each source file belongs to the layer of the directory it lives in; each project header
("merrivan/...") belongs to the layer whose include/ directory holds it. An include is allowed
when the included header's layer is the file's own layer or one the table below lets it use.
Tests, benchmarks and fuzz targets may include any layer. Exit status 1 lists every include
that runs against the table, with the file and line.

    scripts/check_layers.py [REPOSITORY]
"""
import pathlib
import re
import sys

# Which layers a layer may include, directly. Lower layers come through the upper ones they
# name only when listed here too: the table is the whole truth, nothing is implied.
BELOW_FORM = {"runtime/base", "runtime/db"}
FORM_MODULE = {"forms/shared", "runtime/form", "tables", "runtime/qbe"} | BELOW_FORM
# The form modules, each its own row: a dialog uses no other module. A browsing form opens the
# dialogs by name (the registration layer "forms" links them), and calls the feature commands
# (Search, Print, Report) and the about box of the modules it names here.
FEATURES = {"forms/search", "forms/print", "forms/report"}
FORM_MODULES = {"forms/startup", "forms/about"} | FEATURES
ALLOWED = {
    "runtime/base": set(),
    "runtime/db": {"runtime/base"},
    "runtime/qbe": {"runtime/base", "runtime/db"},
    "tables": {"runtime/base", "runtime/db"},
    "runtime/form": {"runtime/base", "runtime/db"},
    "runtime/report": {"runtime/base", "runtime/db"},
    "runtime/desktop": {"runtime/base", "runtime/db", "runtime/form", "runtime/report"},
    "forms/shared": {"runtime/form", "runtime/qbe", "tables"} | BELOW_FORM,
    "forms/startup": FORM_MODULE,
    "forms/about": FORM_MODULE,
    "forms/search": FORM_MODULE,
    "forms/print": FORM_MODULE,
    # The report browser searches and prints its records as the main form does, and shows the
    # about box.
    "forms/report": FORM_MODULE | {"forms/search", "forms/print", "forms/about"},
    "forms/main": FORM_MODULE | FORM_MODULES,
    "forms": FORM_MODULE | FORM_MODULES | {"forms/main"},
    # The subcommands: the contact table, and the report printer for the activity log's PDF.
    "cli": {"runtime/base", "runtime/db", "tables", "runtime/report"},
    "app": {"forms", "forms/main", "runtime/desktop", "runtime/report", "cli"}
    | FORM_MODULE | FORM_MODULES,
    "installer/dos": set(),
    "installer": {"installer/dos"},
}

# Directories that are not layers: anything may be included from them (packaging/ holds a tool
# the build runs to draw the icons, no part of the program).
FREE = ("tests/", "bench/", "fuzz/", "packaging/", "build", ".git/")

SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(merrivan/[^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>")

# Qt only where the desktop, the report printer, the commands (the desktop's notification
# service, over QtDBus) and the program's main() are; SQLite only behind the table engine's one
# include shim.
QT_LAYERS = {"runtime/desktop", "runtime/report", "cli", "app"}
SQLITE_LAYERS = {"runtime/db"}


def system_fault(layer: str, header: str) -> str | None:
    """Why a layer may not include this system header, or None when it may."""
    if re.match(r"Q[A-Za-z]", header) and layer not in QT_LAYERS:
        return "Qt"
    if header == "sqlite3.h" and layer not in SQLITE_LAYERS:
        return "SQLite"
    return None


def layer_of(rel: str) -> str | None:
    """The layer a repository-relative path belongs to, or None outside every layer."""
    if rel.startswith(FREE):
        return None
    parts = rel.split("/")
    if parts[0] == "runtime" and len(parts) > 1:
        return f"runtime/{parts[1]}"
    if parts[0] == "forms" and len(parts) > 1:
        if parts[1] in ("include", "src", "CMakeLists.txt"):
            return "forms"
        # Each module directory is its own layer; a new one must join the table.
        return f"forms/{parts[1]}"
    if parts[0] == "installer":
        return "installer/dos" if len(parts) > 1 and parts[1] == "dos" else "installer"
    if parts[0] in ("tables", "app", "cli"):
        return parts[0]
    # Any other top-level directory with code (a layer added later) must join the table.
    return parts[0] if len(parts) > 1 else None


def header_index(root: pathlib.Path) -> dict[str, set[str]]:
    """Maps "merrivan/x/y.h" to the layers whose include/ directories hold such a header."""
    index: dict[str, set[str]] = {}
    for header in root.rglob("include/merrivan/**/*"):
        rel = header.relative_to(root).as_posix()
        if not header.is_file() or rel.startswith(FREE):
            continue
        name = rel[rel.index("include/") + len("include/"):]
        layer = layer_of(rel)
        if layer is not None:
            index.setdefault(name, set()).add(layer)
    return index


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    index = header_index(root)
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        layer = layer_of(rel)
        if layer is None:
            continue
        if layer not in ALLOWED:
            faults.append(f"{rel}: layer '{layer}' is not in the layer table of this check")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            system = SYSTEM_INCLUDE.match(line)
            if system:
                what = system_fault(layer, system.group(1))
                if what:
                    faults.append(f"{rel}:{number}: {layer} includes {what} ({system.group(1)})")
                continue
            match = INCLUDE.match(line)
            if not match:
                continue
            owners = index.get(match.group(1))
            if not owners:
                continue  # a generated or private header: the compiler will judge it
            if layer in owners or owners & ALLOWED[layer]:
                continue
            faults.append(
                f"{rel}:{number}: {layer} includes {match.group(1)} of {', '.join(sorted(owners))}"
            )
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the layer rules of CONTRIBUTING.md")
        return 1
    print("check_layers: every include follows the layer rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
