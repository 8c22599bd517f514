#!/usr/bin/env bash
# Crash trial of the first start through the real program. merrivan plays SCRIPT on a fresh data
# directory, creating every table it makes, and is killed (SIGKILL, sent by strace as the program
# enters its Nth call of a file system call) at moments spread over those creations: at each
# rename that puts a table in place, at its syncs, its file removals and its writes. Then it is
# started again over what was left: it must play the script to the end, every table file must
# pass SQLite's integrity check, the typed record must be there, and no temporary file is left.
#   first_start_kill.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM SCRIPT
set -uo pipefail
program="$1" sqlite3="$2" script="$3"

if [ ! -x "$sqlite3" ]; then
    echo "e2e: the sqlite3 program is needed (scripts/setup.sh installs it)" >&2
    exit 1
fi
if ! command -v strace >/dev/null || ! strace -qq -o /dev/null true 2>/dev/null; then
    echo "e2e: strace is missing or may not trace here; skipped"
    exit 77
fi
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
export QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$script"

runs=0 killed=0 bad=0
# call, first, last, step
for points in "renameat2 1 6 1" "fsync 1 12 2" "unlink 1 24 4" "fdatasync 1 52 7" "pwrite64 1 110 15"; do
    set -- $points
    for n in $(seq "$2" "$4" "$3"); do
        dir="$root/$1-$n"
        mkdir "$dir"
        runs=$((runs + 1))
        timeout 60 strace -f -qq -o /dev/null -e trace="$1" -e inject="$1":signal=KILL:when="$n" \
            "$program" "$dir" >/dev/null 2>&1
        first=$?
        [ "$first" -ne 0 ] && killed=$((killed + 1))
        left="$(ls -A "$dir" | tr '\n' ' ')"
        timeout 60 "$program" "$dir" >"$dir.out" 2>&1
        again=$?
        problem=""
        [ "$again" -eq 0 ] || problem="the next start ended with status $again"
        for table in "$dir"/*.DB; do
            verdict="$("$sqlite3" "$table" 'PRAGMA integrity_check' 2>&1)"
            [ "$verdict" = ok ] || problem="$problem; $(basename "$table"): $verdict"
        done
        [ "$(ls "$dir" | grep -c '\.DB$')" -eq 5 ] || problem="$problem; tables: $(ls "$dir" | tr '\n' ' ')"
        ls -A "$dir" | grep -q '\.new-' && problem="$problem; a temporary file is left"
        typed="$("$sqlite3" "$dir/MERRIVAN.DB" "SELECT count(*) FROM MERRIVAN WHERE \"Company Name\" LIKE 'Acme%'" 2>&1)"
        # A count of one or more; nothing else (no record, or sqlite3's error) is the typed record.
        [[ "$typed" =~ ^[1-9][0-9]*$ ]] ||
            problem="$problem; the typed record is not in MERRIVAN.DB (sqlite3: $typed)"
        if [ -n "$problem" ]; then
            bad=$((bad + 1))
            echo "e2e: killed at $1 call $n (left: $left): ${problem#; }" >&2
            grep -v propagateSizeHints "$dir.out" | head -5 >&2
        fi
    done
done
echo "e2e: $runs first starts, $killed of them killed during the start, $bad not opened again"
if [ "$killed" -eq 0 ]; then
    echo "e2e: no kill landed: the trial tested nothing" >&2
    exit 1
fi
[ "$bad" -eq 0 ]
