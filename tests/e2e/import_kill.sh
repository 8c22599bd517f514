#!/usr/bin/env bash
# Crash trial of `merrivan import`: a table holding two contacts gets a file of 3000 more, and the
# import is killed (SIGKILL, sent by strace as the program enters its Nth call of a file system
# call) at moments spread over the writing of the rows, the journal and the commit. After it the
# table must pass SQLite's integrity check, hold the two contacts or all 3002 and nothing in
# between, and take the same file whole at the next import.
#   import_kill.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM
set -uo pipefail
program="$1" sqlite3="$2"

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
printf 'Company Name\nOld One\nOld Two\n' >"$root/small.csv"
{
    echo 'Company Name,Phone Number,City,Contact Date'
    for i in $(seq 1 3000); do echo "Firm $i,555-$i,Town,3/$((i % 28 + 1))/2026"; done
} >"$root/big.csv"

runs=0 killed=0 bad=0
count() { "$sqlite3" "$1/MERRIVAN.DB" 'SELECT count(*) FROM MERRIVAN' 2>&1; }
# call, first, last, step
for points in "pwrite64 1 80 4" "fdatasync 1 4 1" "unlink 1 4 1"; do
    set -- $points
    for n in $(seq "$2" "$4" "$3"); do
        dir="$root/$1-$n"
        mkdir "$dir"
        runs=$((runs + 1))
        (cd "$dir" && "$program" import "$root/small.csv" >/dev/null 2>&1)
        # The shell's own "Killed" line is kept out of the log (its standard error, for the call).
        exec 3>&2 2>/dev/null
        (cd "$dir" && timeout 60 strace -f -qq -o /dev/null -e trace="$1" \
            -e inject="$1":signal=KILL:when="$n" "$program" import "$root/big.csv") >/dev/null 2>&1
        status=$?
        exec 2>&3 3>&-
        [ "$status" -ne 0 ] && killed=$((killed + 1))
        problem=""
        # The program opens the table first (rolling a cut-short write back), as its next use does.
        (cd "$dir" && "$program" export >/dev/null 2>"$dir.err") ||
            problem="the table could not be read again: $(head -1 "$dir.err")"
        verdict="$("$sqlite3" "$dir/MERRIVAN.DB" 'PRAGMA integrity_check' 2>&1)"
        [ "$verdict" = ok ] || problem="$problem; MERRIVAN.DB: $verdict"
        rows="$(count "$dir")"
        if [ "$rows" = 2 ]; then
            (cd "$dir" && "$program" import "$root/big.csv" >/dev/null 2>&1) ||
                problem="$problem; the file did not go in afterwards"
            rows="$(count "$dir")"
        fi
        [ "$rows" = 3002 ] || problem="$problem; $rows contacts in MERRIVAN.DB"
        if [ -n "$problem" ]; then
            bad=$((bad + 1))
            echo "e2e: killed at $1 call $n: ${problem#; }" >&2
        fi
    done
done
echo "e2e: $runs imports, $killed of them killed, $bad left the table with part of the file"
if [ "$killed" -eq 0 ]; then
    echo "e2e: no kill landed: the trial tested nothing" >&2
    exit 1
fi
[ "$bad" -eq 0 ]
