#!/usr/bin/env bash
# Runs the real merrivan program on Qt's offscreen platform over a fresh data directory, playing an
# input script into it, and compares what sqlite3 then reads from MERRIVAN.DB with the expected rows.
#   run_program.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM SCRIPT EXPECTED_ROWS_FILE [COLUMNS]
# COLUMNS: the columns read, as SQL (default: "Company Name", "Phone Number"), in key order.
set -euo pipefail
program="$1" sqlite3="$2" script="$3" expected="$4"
columns="${5:-\"Company Name\", \"Phone Number\"}"

if [ ! -x "$sqlite3" ]; then
    echo "e2e: the sqlite3 program is needed (scripts/setup.sh installs it)" >&2
    exit 1
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$script" timeout 60 "$program" "$data"

actual="$("$sqlite3" "$data/MERRIVAN.DB" "SELECT $columns FROM MERRIVAN ORDER BY 1, 2;")"
if [ "$actual" != "$(cat "$expected")" ]; then
    echo "e2e: MERRIVAN.DB holds:" >&2
    echo "$actual" >&2
    echo "e2e: expected:" >&2
    cat "$expected" >&2
    exit 1
fi
echo "e2e: MERRIVAN.DB holds the typed record: $actual"
