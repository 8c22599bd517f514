#!/usr/bin/env bash
# Runs the real merrivan program offscreen through report_search_print.script: the search of the
# report browser lands on the view's record (the response typed there is written back to that
# contact), and its list print is the phone/fax list of the view's records only, as a PDF file in
# the data directory (no printer is reachable: CUPS is pointed at a socket that does not exist).
#   report_search_print.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM PDFTOTEXT_PROGRAM SCRIPT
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

CUPS_SERVER="$data/no-cups.sock" QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$script" \
    timeout 60 "$program" "$data"

fail() { echo "e2e: $*" >&2; exit 1; }

rows="$("$sqlite3" "$data/MERRIVAN.DB" \
    "SELECT \"Company Name\", \"Response\", \"ModRec\" FROM MERRIVAN ORDER BY 1;")"
expected_rows=$'Avon Print||N\nBrook Labs||N\nCedar Foods|Called back|Y'
[ "$rows" = "$expected_rows" ] || fail "MERRIVAN.DB holds:"$'\n'"$rows"$'\n'"expected:"$'\n'"$expected_rows"

shopt -s nullglob
pdfs=("$data"/*.pdf)
[ "${#pdfs[@]}" -eq 1 ] || fail "expected one PDF in the data directory, found: ${pdfs[*]:-none}"
case "$(basename "${pdfs[0]}")" in
    MVPHNLST-*.pdf) ;;
    *) fail "the list print of a phone/fax view is MVPHNLST, not $(basename "${pdfs[0]}")" ;;
esac
text="$("$pdftotext" -layout "${pdfs[0]}" -)"
grep -q "Merrivan Phone/Fax List" <<<"$text" || fail "not the phone/fax list:"$'\n'"$text"
grep -q "Brook Labs" <<<"$text" || fail "Brook Labs is missing from the list:"$'\n'"$text"
grep -q "Cedar Foods" <<<"$text" || fail "Cedar Foods is missing from the list:"$'\n'"$text"
if grep -q "Avon Print" <<<"$text"; then
    fail "Avon Print has an address and is not in the view, but was printed:"$'\n'"$text"
fi
echo "e2e: the browser's search wrote back to Cedar Foods; $(basename "${pdfs[0]}") lists the view"
