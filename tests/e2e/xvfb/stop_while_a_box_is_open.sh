#!/usr/bin/env bash
# On a real display (run by on_xvfb.sh): a company typed, a date that is no date, Tab, and the
# "Invalid value" box waits for its OK. A SIGTERM then (a logout, a shutdown) ends the program
# within seconds: the company is in MERRIVAN.DB, the date's text in UNSAVED.TXT, and the next
# start shows that text in a box.
#   stop_while_a_box_is_open.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM
set -euo pipefail
program="$1" sqlite3="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=real_display.sh
source "$here/real_display.sh"

data="$(mktemp -d)"
trap 'stop_program; rm -rf "$data"' EXIT
start_program "$program" "$data"
wait_for_window "^Merrivan$"
xdotool key Return                 # the startup form's OK
sleep 1
xdotool type --delay 20 "Stopco"
for _ in $(seq 10); do xdotool key Tab; done   # to Contact Date
xdotool type --delay 20 "1/32/2020"
xdotool key Tab
wait_for_window "^Invalid value$"
look "$data" box_open

kill -TERM "$pid"
ended=0
for _ in $(seq 40); do
    if ! kill -0 "$pid" 2>/dev/null; then ended=1; break; fi
    sleep 0.1
done
if [ "$ended" != 1 ]; then
    echo "e2e: merrivan was still running 4 s after SIGTERM with a box open" >&2
    exit 1
fi
wait "$pid" || true
pid=""

company="$("$sqlite3" "$data/MERRIVAN.DB" 'SELECT "Company Name" FROM MERRIVAN;')"
if [ "$company" != "Stopco" ]; then
    echo "e2e: MERRIVAN.DB holds \"$company\", not the typed \"Stopco\"" >&2
    exit 1
fi
if ! grep -q "MERRIVAN.DB: Contact Date: 1/32/2020" "$data/UNSAVED.TXT"; then
    echo "e2e: UNSAVED.TXT does not keep the date typed:" >&2
    cat "$data/UNSAVED.TXT" >&2 || true
    exit 1
fi
echo "e2e: ended after SIGTERM; Stopco stored, the date kept in UNSAVED.TXT"

start_program "$program" "$data"
wait_for_window "^Typing not stored$"
look "$data" next_start
xdotool key Return
wait_for_window "^Merrivan$"
if [ -e "$data/UNSAVED.TXT" ] || ! grep -q "1/32/2020" "$data/UNSAVED.OLD"; then
    echo "e2e: the shown text was not kept as UNSAVED.OLD" >&2
    exit 1
fi
echo "e2e: the next start showed the text and kept it as UNSAVED.OLD"
