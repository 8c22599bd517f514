#!/usr/bin/env bash
# The real merrivan program prints a range chosen in the print dialog by keyboard: the records are
# numbered in key order (the one being edited included) and the PDF in the data directory holds
# positions 1 and 2 only, in key order.
#   print_range.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM PDFTOTEXT_PROGRAM SCRIPT
set -euo pipefail
program="$1" sqlite3="$2" pdftotext="$3" script="$4"

for tool in "$sqlite3" "$pdftotext"; do
    if [ ! -x "$tool" ]; then
        echo "e2e: $tool is needed (scripts/setup.sh installs it)" >&2
        exit 1
    fi
done
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# No printer is reachable (CUPS is pointed at a socket that does not exist): the print goes to a
# file, even on a machine whose CUPS has a default printer.
CUPS_SERVER="$data/no-cups.sock" QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$script" \
    timeout 60 "$program" "$data"

numbers="$("$sqlite3" "$data/MERRIVAN.DB" \
    'SELECT "Company Name", CAST("ThisRecNum" AS INTEGER) FROM MERRIVAN ORDER BY 1;')"
expected='Acme Tools|1
Birch & Sons|2
Cobalt Labs|3'
if [ "$numbers" != "$expected" ]; then
    printf 'e2e: the records are numbered\n%s\ne2e: expected\n%s\n' "$numbers" "$expected" >&2
    exit 1
fi

shopt -s nullglob
pdfs=("$data"/MVMAIN-*.pdf)
if [ "${#pdfs[@]}" != 1 ]; then
    echo "e2e: expected one MVMAIN PDF in the data directory, found ${#pdfs[@]}: $(ls "$data")" >&2
    exit 1
fi
printed="$("$pdftotext" -raw "${pdfs[0]}" - | grep -o -e 'Acme Tools' -e 'Birch & Sons' -e 'Cobalt Labs' || true)"
if [ "$printed" != $'Acme Tools\nBirch & Sons' ]; then
    printf 'e2e: %s prints\n%s\ne2e: expected Acme Tools, then Birch & Sons\n' "${pdfs[0]##*/}" "$printed" >&2
    exit 1
fi
echo "e2e: ${pdfs[0]##*/} holds positions 1 and 2 of 3, in key order"
