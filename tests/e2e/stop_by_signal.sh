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
# An ignored signal stays ignored in the program (as under nohup): nothing to test then.
number="$(kill -l "$signal")"
ignored="$(awk '/^SigIgn:/ {print $2}' /proc/$$/status 2>/dev/null || echo 0)"
if (( (16#${ignored:-0} >> (number - 1)) & 1 )); then
    echo "e2e: SIG$signal is ignored here; skipped"
    exit 77
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# The script saves typed.png (in the working directory) once the typing is done, then waits.
cd "$data"
QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$script" "$program" "$data" &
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

actual="$("$sqlite3" "$data/MERRIVAN.DB" 'SELECT "Company Name" FROM MERRIVAN;')"
if [ "$actual" != "Stopped Ltd" ]; then
    echo "e2e: MERRIVAN.DB holds \"$actual\", not the typed \"Stopped Ltd\"" >&2
    exit 1
fi
echo "e2e: the typed record was written before the program ended"
