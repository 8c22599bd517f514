#!/usr/bin/env bash
# Runs the real merrivan program offscreen, types a company into the first record and, while the
# record is still on screen (not yet written), stops the program with a signal, as Ctrl+C in the
# terminal or the system shutting down would. What was typed must be in MERRIVAN.DB.
#   stop_by_signal.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM SCRIPT SIGNAL
set -euo pipefail
program="$1" sqlite3="$2" script="$3" signal="$4"

if [ ! -x "$sqlite3" ]; then
    echo "e2e: the sqlite3 program is needed (scripts/setup.sh installs it)" >&2
    exit 1
fi
# A signal ignored by whatever started this script stays ignored in the programs it starts (as
# under nohup), and bash itself has a job it puts in the background ignore SIGINT: env sets the
# signal back to its default action before it starts the program, as a terminal's shell would.
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# The script saves typed.png (in the working directory) once the typing is done, then waits.
cd "$data"
QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$script" env --default-signal="$signal" "$program" "$data" &
pid=$!
for _ in $(seq 600); do
    [ -s typed.png ] && break
    sleep 0.05
done
if [ ! -s typed.png ]; then
    kill -KILL "$pid" 2>/dev/null || true
    echo "e2e: the program never got to the typed record" >&2
    exit 1
fi
kill "-$signal" "$pid"
status=0
wait "$pid" || status=$?
echo "e2e: merrivan ended with status $status after SIG$signal"
# The signal ends the program as quitting does (status 0; in the sanitizer build, a leak found at
# the end makes it non-zero).
[ "$status" = 0 ] || { echo "e2e: a stop by SIG$signal should end the program with status 0" >&2; exit 1; }

actual="$("$sqlite3" "$data/MERRIVAN.DB" 'SELECT "Company Name" FROM MERRIVAN;')"
if [ "$actual" != "Stopped Ltd" ]; then
    echo "e2e: MERRIVAN.DB holds \"$actual\", not the typed \"Stopped Ltd\"" >&2
    exit 1
fi
echo "e2e: the typed record was written before the program ended"
