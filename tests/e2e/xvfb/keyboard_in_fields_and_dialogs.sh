#!/usr/bin/env bash
# On a real display (run by on_xvfb.sh), by keyboard as a new user works: a company typed, then
# selected with Home and Shift+End and typed over; copied with Ctrl+A / Ctrl+C into Contact Name
# with Ctrl+V; F3 twice, the second time the last value (selected) typed over, the Fields list
# given a letter, Alt+V back to Value; F12, Alt+R and a range typed straight into From. Then
# F1, Page Down, Esc. Then SIGTERM, and sqlite3 reads what each table holds.
#   keyboard_in_fields_and_dialogs.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM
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
xdotool type --delay 20 "Initech"
xdotool key Home shift+End
xdotool type --delay 20 "Globex Corp"
xdotool key Tab
xdotool type --delay 20 "555-0100"
xdotool key shift+Tab ctrl+a ctrl+c   # back in Company Name
for _ in $(seq 8); do xdotool key Tab; done   # to Contact Name
xdotool key ctrl+v
look "$data" fields_typed

xdotool key F3
sleep 1  # the dialog is a window inside the program's own
xdotool type --delay 20 "Globex Corp"
xdotool key Return
sleep 0.5
xdotool key F3
sleep 1  # the dialog is a window inside the program's own
xdotool type --delay 20 "Hooli"      # over the last value, which is selected
xdotool key Tab
xdotool type --delay 20 "C"          # the Fields list: the next field starting with C
xdotool key alt+v
xdotool type --delay 20 "Acme"
look "$data" search_dialog
xdotool key Escape
sleep 0.5

xdotool key F12
sleep 1
xdotool key alt+r
xdotool type --delay 20 "5"
xdotool key Tab
xdotool type --delay 20 "7"
look "$data" print_dialog
xdotool key Escape
sleep 0.5

# Help opens with the keys on its text: Page Down scrolls it, Esc closes the window.
xdotool key F1
wait_for_window "^Merrivan Help$"
xdotool key Next
look "$data" help_paged
xdotool key Escape
sleep 0.5
if xdotool search --onlyvisible --name "^Merrivan Help$" >/dev/null 2>&1; then
    echo "e2e: Esc did not close the help window" >&2
    exit 1
fi

kill -TERM "$pid"
for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || true
pid=""

check() {  # WHAT ACTUAL EXPECTED
    if [ "$2" != "$3" ]; then
        echo "e2e: $1: \"$2\", expected \"$3\"" >&2
        failed=1
    fi
}
failed=0
check "the contact" "$("$sqlite3" "$data/MERRIVAN.DB" \
    'SELECT "Company Name", "Phone Number", "Contact Name" FROM MERRIVAN;')" \
    "Globex Corp|555-0100|Globex Corp"
check "the search entries" "$("$sqlite3" "$data/SEEKBOX.DB" 'SELECT Value, FieldName FROM SEEKBOX;')" \
    "Acme|City"
check "the range typed after Alt+R" "$("$sqlite3" "$data/PAPERBOX.DB" \
    'SELECT CAST("From" AS INTEGER), CAST("To" AS INTEGER) FROM PAPERBOX;')" "5|7"
[ "$failed" = 0 ] || exit 1
echo "e2e: selection, copy and paste, the search and print dialogs by keyboard all as typed"
