#!/usr/bin/env bash
# A MERRIVAN.DB whose pages hold together but whose record-number index misses a record (damage
# only SQLite's whole check finds): the real merrivan program shows the main form at once, the
# check beside it finds the damage, the box gives the table's refusal, the program ends with
# status 1, and an edit typed at once is never written: MERRIVAN.DB is byte for byte as it was.
#   damaged_after_show.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM FILL_SCRIPT
set -euo pipefail
program="$1" sqlite3="$2" fill="$3"

if [ ! -x "$sqlite3" ]; then
    echo "e2e: the sqlite3 program is needed (scripts/setup.sh installs it)" >&2
    exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir "$data"
QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$fill" timeout 60 "$program" "$data" 2>/dev/null
db="$data/MERRIVAN.DB"
"$sqlite3" "$db" "CREATE TABLE saved AS SELECT * FROM sqlite_schema WHERE type = 'index';
    PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE type = 'index';"
"$sqlite3" "$db" "INSERT INTO MERRIVAN (\"Company Name\", ThisRecNum) VALUES ('Globex', 7);"
"$sqlite3" "$db" "PRAGMA writable_schema = ON; INSERT INTO sqlite_schema SELECT * FROM saved;
    PRAGMA writable_schema = OFF; DROP TABLE saved;"
fail() { echo "e2e: $1" >&2; exit 1; }
[ "$("$sqlite3" "$db" 'PRAGMA quick_check;')" = ok ] || fail "the fixture is damaged in its pages"
[ "$("$sqlite3" "$db" 'PRAGMA integrity_check;')" != ok ] || fail "the fixture is not damaged"
before="$(sha256sum <"$db")"

cat >"$work/edit.script" <<'STEPS'
wait MERRIVAN
key Return
wait MVMAIN
type Z
key PageDown
STEPS
set +e
out="$(cd "$work" && QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$work/edit.script" \
    timeout 60 "$program" "$data" 2>&1)"
status=$?
set -e
echo "$out"
refusal='MERRIVAN\.DB is damaged, so Merrivan will not use it; the file is left as it is\. Close Merrivan and copy MERRIVAN\.DB back from your backup'
[ "$status" = 1 ] || fail "the program ended with status $status, not 1"
grep -qE "^merrivan: \[Table Error\] $refusal" <<<"$out" || fail "no box with the table's refusal"
grep -qE "^merrivan: Merrivan cannot start: $refusal" <<<"$out" || fail "the run did not fail with it"
[ "$(sha256sum <"$db")" = "$before" ] || fail "MERRIVAN.DB was written"
[ ! -e "$db-journal" ] || fail "a journal was left beside MERRIVAN.DB"
echo "e2e: the damage found beside the main form ended the program; MERRIVAN.DB unchanged"
