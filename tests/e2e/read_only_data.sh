#!/usr/bin/env bash
# A data folder that holds records but can not be written: the real merrivan program says so when
# the main form opens, a record typed into and left gets the system's reason for the refusal, Esc
# undoes the typing, Exit leaves, and MERRIVAN.DB is as it was. An empty folder that can not be
# written: the main form can not open, the boxes say why and the program ends with status 1.
#   read_only_data.sh MERRIVAN_PROGRAM SQLITE3_PROGRAM FILL_SCRIPT
set -euo pipefail
program="$1" sqlite3="$2" fill="$3"

if [ ! -x "$sqlite3" ]; then
    echo "e2e: the sqlite3 program is needed (scripts/setup.sh installs it)" >&2
    exit 1
fi
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
data="$work/data"
mkdir "$data"
QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$fill" timeout 60 "$program" "$data" 2>/dev/null
before="$("$sqlite3" "$data/MERRIVAN.DB" 'SELECT "Company Name" FROM MERRIVAN;')"

cat >"$work/readonly.script" <<'STEPS'
wait MERRIVAN
key Return
wait MVMAIN
type Z
key PageDown
key Escape
click btnExit
STEPS
chmod 755 "$work"
chmod 644 "$work/readonly.script"
chmod 444 "$data"/*.DB
chmod 555 "$data"

# The superuser writes anywhere: the program then runs as an ordinary user (nobody), from a copy
# with its product files where that user can read them (the build tree may lie in a home only its
# owner can enter).
as=()
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "e2e: setpriv (util-linux) is needed as root" >&2; exit 1; }
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    mkdir -p "$work/program/bin"
    cp "$program" "$work/program/bin/"
    cp -R "$(dirname "$program")/../dist" "$work/program/dist"
    chmod -R a+rX "$work/program"
    program="$work/program/bin/$(basename "$program")"
    if ! "${as[@]}" test -x "$program"; then
        echo "e2e: an ordinary user can not run the copy $program" >&2
        exit 1
    fi
fi

set +e
out="$(cd "$work" && QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$work/readonly.script" \
    timeout 60 "${as[@]}" "$program" "$data" 2>&1)"
status=$?
set -e
echo "$out"
fail() { echo "e2e: $1" >&2; exit 1; }
[ "$status" = 0 ] || fail "the program ended with status $status"
grep -qE '^merrivan: \[Read-Only Data\] MERRIVAN\.DB can not be written: .+\. You can look at your records' <<<"$out" ||
    fail "no word at start that the data can not be written"
grep -qE '^merrivan: \[Record not saved\] MERRIVAN\.DB can not be written: .+\.$' <<<"$out" ||
    fail "the refused write does not give the system's reason"
after="$("$sqlite3" "$data/MERRIVAN.DB" 'SELECT "Company Name" FROM MERRIVAN;')"
[ "$after" = "$before" ] || fail "MERRIVAN.DB changed: $after"
echo "e2e: read-only data said at start, the refusal gave its reason, MERRIVAN.DB unchanged"

empty="$work/empty"
mkdir "$empty"
printf 'wait MERRIVAN\nkey Return\n' >"$work/ok.script"
chmod 644 "$work/ok.script"
chmod 555 "$empty"
set +e
out="$(cd "$work" && QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT="$work/ok.script" \
    timeout 60 "${as[@]}" "$program" "$empty" 2>&1)"
status=$?
set -e
echo "$out"
[ "$status" = 1 ] || fail "on an empty read-only folder the program ended with status $status, not 1"
grep -qE '^merrivan: \[Table Error\] MERRIVAN\.DB can not be created in .+: Permission denied\.$' <<<"$out" ||
    fail "no box giving the system's reason why MERRIVAN.DB can not be created"
echo "e2e: an empty read-only folder ends the program with status 1"
