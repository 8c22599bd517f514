#!/usr/bin/env bash
# merrivan-install in a real terminal: tmux at 80 x 25 runs the program, keys are typed into
# it, the screen is read back, and afterwards the copied files, the exit status and the
# terminal's own settings are checked.
#   real_terminal_test.sh <path of merrivan-install>
set -euo pipefail
installer="$1"
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipped"
  exit 77
fi

work="$(mktemp -d)"
sock="merrivan-install-test-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
writer=""  # the process that feeds the pipe of run 8, until it is done
cleanup() {
  [ -z "$writer" ] || kill "$writer" >/dev/null 2>&1 || true
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; for s in $(tm list-sessions -F '#S' 2>/dev/null); do echo "--- $s"; tm capture-pane -p -t "$s" || true; done; exit 1; }

files=(MERRIVAN.FDL MVABOUT.FDL MVMAIN.FDL MVREPORT.FDL PAPERBOX.FDL SUMUPBOX.FDL SEEKBOX.FDL
       MERRIVAN.HLP MVADRLST.RDL MVMAIN.RDL MVMNLST.RDL MVPHNLST.RDL READ.ME)
mkdir -p "$work/dist" "$work/home"
cp "$installer" "$work/dist/merrivan-install"
for f in "${files[@]}"; do printf 'This is %s.\r\n' "$f" > "$work/dist/$f"; done
head -c 300000 /dev/urandom > "$work/dist/MERRIVAN.HLP"

# Starts one run in its own tmux window; it records the terminal settings before and after,
# the program's pid and its exit status.
start() {
  local name="$1"
  tm new-session -d -s "$name" -x 80 -y 25 \
    "cd '$work/dist' && stty -g > '$work/$name.before' && HOME='$work/home' sh -c 'echo \$\$ > \"$work/$name.pid\"; exec ./merrivan-install'; echo \$? > '$work/$name.status'; stty -g > '$work/$name.after'; echo TERMINAL-AFTER; sleep 600"
}
screen() { tm capture-pane -p -N -t "$1"; }
wait_for() {  # session, text
  for _ in $(seq 1 600); do  # up to a minute: a sanitizer build on a busy machine is slow
    if screen "$1" | grep -qF -- "$2"; then return 0; fi
    sleep 0.1
  done
  fail "$1: \"$2\" never appeared"
}
wait_for_file() {
  for _ in $(seq 1 600); do  # up to a minute: a sanitizer build on a busy machine is slow
    if [ -s "$1" ]; then return 0; fi
    sleep 0.1
  done
  fail "$1 never written"
}
row() { screen "$1" | sed -n "${2}p"; }  # 1-based row
# The first screen is complete once its last cells (row 25) are there and the cursor waits after
# "C:\MV" (the cursor is placed after every cell is drawn).
wait_ready() {
  for _ in $(seq 1 600); do  # up to a minute: a sanitizer build on a busy machine is slow
    if screen "$1" | grep -qF "ENTER - Accept Directory and Install" &&
       [ "$(tm display -p -t "$1" '#{cursor_x},#{cursor_y}')" = "19,20" ]; then return 0; fi
    sleep 0.1
  done
  fail "$1: the first screen never became ready"
}
expect_row_at() {  # session, row, column, text
  local line; line="$(row "$1" "$2")"
  [ "${line:$(($3 - 1)):${#4}}" = "$4" ] || fail "$1 row $2 column $3: expected \"$4\", got \"$line\""
}
expect_restored() {
  local name="$1"
  wait_for_file "$work/$name.after"
  cmp -s "$work/$name.before" "$work/$name.after" || fail "$name: terminal settings not restored"
  [ "$(tm display -p -t "$name" '#{cursor_flag}')" = "1" ] || fail "$name: cursor left hidden"
  # Colours reset: what the shell writes after the program comes in the default colours.
  local after; after="$(tm capture-pane -e -p -t "$name" | grep -F 'TERMINAL-AFTER' || true)"
  [ -n "$after" ] || fail "$name: nothing written after the program"
  local before_text="${after%%TERMINAL-AFTER*}" esc=$'\e'
  before_text="${before_text//${esc}\[39m/}"
  before_text="${before_text//${esc}\[49m/}"
  before_text="${before_text//${esc}\[0m/}"
  [ -z "$before_text" ] || fail "$name: colours not reset: $(printf %q "$after")"
}

# --- 1. An install into C:\JOBSC (C: is the home directory) ---
start install
wait_ready install
expect_row_at install 2 30 "Merrivan Installation"
expect_row_at install 3 35 "Version 1.0"
expect_row_at install 8 6 "Merrivan is a desktop database program which helps you keep track of"
expect_row_at install 13 26 "Merrivan form runtime"
expect_row_at install 20 15 "Directory to be installed to:"
expect_row_at install 21 15 "C:\\MV"
expect_row_at install 25 7 "ESC - Quit Installation"
expect_row_at install 25 38 "ENTER - Accept Directory and Install"
# Colours: one row with its escape sequences, as tmux reports the cells.
row_sgr() { tm capture-pane -e -p -t "$1" -S $(($2 - 1)) -E $(($2 - 1)); }
row_sgr install 2 | grep -qF $'\e[97m\e[41m           Merrivan Installation' || fail "title box not white on red"
row_sgr install 8 | grep -qF $'\e[93m\e[44m     Merrivan is a desktop database' || fail "description not yellow on blue"
row_sgr install 21 | grep -qF $'\e[34m\e[47mC:\\MV  ' || fail "field not blue on light grey"
row_sgr install 25 | grep -qF $'\e[97m\e[41mESC - Quit Installation\e[93m\e[44m ' || fail "key hint colours"
tm send-keys -t install BSpace BSpace
tm send-keys -t install -l 'jobs'
tm send-keys -t install C-c Left F1
wait_for install "C:\\JOBSC"
expect_row_at install 21 15 "C:\\JOBSC "
tm send-keys -t install Enter
wait_for install "Merrivan installed successfully!"
wait_for_file "$work/install.status"
[ "$(cat "$work/install.status")" = "0" ] || fail "install: exit status $(cat "$work/install.status")"
expect_row_at install 1 1 "Merrivan installed successfully!"
for f in "${files[@]}"; do
  cmp -s "$work/dist/$f" "$work/home/JOBSC/$f" || fail "install: $f not copied"
done
expect_restored install

# --- 2. Esc ---
start esc
wait_ready esc
tm send-keys -t esc Escape
wait_for esc "Installation aborted."
wait_for_file "$work/esc.status"
[ "$(cat "$work/esc.status")" = "1" ] || fail "esc: exit status $(cat "$work/esc.status")"
screen esc | grep -qF "Merrivan has not been installed." || fail "esc: second line missing"
[ ! -e "$work/home/MV" ] || fail "esc: a directory was created"
expect_restored esc

# --- 3. SIGINT (Ctrl-Break) then SIGTERM while the field waits ---
start term
wait_ready term
wait_for_file "$work/term.pid"
# SIGINT is Ctrl-Break, which the break hook swallows: the program goes on taking keys.
kill -INT "$(cat "$work/term.pid")"
tm send-keys -t term -l 'x'
wait_for term "C:\\MVX"
[ ! -e "$work/term.status" ] || fail "term: SIGINT ended the program"
kill -TERM "$(cat "$work/term.pid")"
wait_for_file "$work/term.status"
[ "$(cat "$work/term.status")" = "143" ] || fail "term: exit status $(cat "$work/term.status")"
expect_restored term

# --- 4. Another drive letter from the environment: D:\NEW on a directory of its own ---
mkdir -p "$work/d"
tm new-session -d -s drive -x 80 -y 25 \
  "cd '$work/dist' && HOME='$work/home' MERRIVAN_DOS_DRIVE_D='$work/d' ./merrivan-install; echo \$? > '$work/drive.status'; sleep 600"
wait_ready drive
tm send-keys -t drive BSpace BSpace BSpace BSpace BSpace
tm send-keys -t drive -l 'd:\new'
tm send-keys -t drive Enter
wait_for_file "$work/drive.status"
[ "$(cat "$work/drive.status")" = "0" ] || fail "drive: exit status $(cat "$work/drive.status")"
cmp -s "$work/dist/READ.ME" "$work/d/NEW/READ.ME" || fail "drive: READ.ME not in D:\\NEW"

# --- 5. Stopped and continued under a shell with job control ---
tm new-session -d -s stop -x 80 -y 25 "env PS1=prompt-ready bash --norc --noprofile -i"
wait_for stop "prompt-ready"
tm send-keys -t stop -l "cd '$work/dist'; HOME='$work/home' sh -c 'echo \$\$ > \"$work/stop.pid\"; exec ./merrivan-install'"
tm send-keys -t stop Enter
wait_ready stop
wait_for_file "$work/stop.pid"
kill -TSTP "$(cat "$work/stop.pid")"
wait_for stop "Stopped"
[ "$(tm display -p -t stop '#{cursor_flag}')" = "1" ] || fail "stop: cursor hidden while stopped"
tm send-keys -t stop -l "fg"
tm send-keys -t stop Enter
wait_ready stop
! screen stop | grep -qF "Stopped" || fail "stop: the screen was not drawn again"
tm send-keys -t stop BSpace BSpace
tm send-keys -t stop -l "again"
tm send-keys -t stop Enter
wait_for stop "Merrivan installed successfully!"
wait_for stop "prompt-ready"
tm send-keys -t stop -l 'echo FG=$?'
tm send-keys -t stop Enter
wait_for stop "FG=0"
cmp -s "$work/dist/READ.ME" "$work/home/AGAIN/READ.ME" || fail "stop: READ.ME not in C:\\AGAIN"

# --- 6. Into the distribution directory itself: "." and its own name; nothing may change ---
cp -a "$work/dist" "$work/dist.orig"
same_dir() {  # session, home, typed
  tm new-session -d -s "$1" -x 80 -y 25 \
    "cd '$work/dist' && HOME='$2' ./merrivan-install; echo \$? > '$work/$1.status'; sleep 600"
  wait_ready "$1"
  tm send-keys -t "$1" BSpace BSpace BSpace BSpace BSpace
  tm send-keys -t "$1" -l "$3"
  tm send-keys -t "$1" Enter
  wait_for_file "$work/$1.status"
  [ "$(cat "$work/$1.status")" = "1" ] || fail "$1: exit status $(cat "$work/$1.status")"
  tm capture-pane -p -J -t "$1" | grep -qF "$4: the target is the file being copied" ||
    fail "$1: no error line"
  screen "$1" | grep -qF "Please refer to the READ.ME file for manual installation." ||
    fail "$1: no READ.ME advice"
  screen "$1" | grep -qF "Installing:" && fail "$1: the copy had begun"
  diff -r "$work/dist.orig" "$work/dist" >/dev/null || fail "$1: the distribution changed"
}
same_dir dot "$work/home" "." "MERRIVAN.FDL"
same_dir own "$work" 'c:\dist' 'Error copying file C:\DIST\MERRIVAN.FDL'

# --- 7. Esc and another key typed at once (one read): Esc ends the installation ---
start esckey
wait_ready esckey
tm send-keys -t esckey Escape x
wait_for esckey "Installation aborted."
wait_for_file "$work/esckey.status"
[ "$(cat "$work/esckey.status")" = "1" ] || fail "esckey: exit status $(cat "$work/esckey.status")"
expect_restored esckey

# --- 8. While a file is being copied (the help file is a pipe that holds the copy), row 22
# names it and the cursor is hidden ---
mv "$work/dist/MERRIVAN.HLP" "$work/help.bin"
mkfifo "$work/dist/MERRIVAN.HLP"
sh -c "while [ ! -e '$work/go' ] && [ -d '$work' ]; do sleep 0.05; done; cat '$work/help.bin'" \
  > "$work/dist/MERRIVAN.HLP" &
writer=$!
start copying
wait_ready copying
tm send-keys -t copying BSpace BSpace
tm send-keys -t copying -l 'slow'
tm send-keys -t copying Enter
wait_for copying "Installing: MERRIVAN.HLP"
[ "$(tm display -p -t copying '#{cursor_flag}')" = "0" ] || fail "copying: cursor shown during the copy"
touch "$work/go"
wait_for_file "$work/copying.status"
[ "$(cat "$work/copying.status")" = "0" ] || fail "copying: exit status $(cat "$work/copying.status")"
cmp -s "$work/help.bin" "$work/home/SLOW/MERRIVAN.HLP" || fail "copying: MERRIVAN.HLP not copied"
wait "$writer"
writer=""
rm "$work/dist/MERRIVAN.HLP"
mv "$work/help.bin" "$work/dist/MERRIVAN.HLP"

# --- 9. Resized while the field waits: the whole screen drawn again; made smaller, only what
# fits, nothing wrapped ---
start resize
wait_ready resize
printf '\e[5;5HJUNKJUNK\e[12;40HSTALE' > "$(tm display -p -t resize '#{pane_tty}')"
wait_for resize "JUNKJUNK"
tm resize-window -t resize -x 100 -y 30
for _ in $(seq 1 50); do screen resize | grep -qF "JUNKJUNK" || break; sleep 0.1; done
screen resize | grep -qE "JUNKJUNK|STALE" && fail "resize: stale text left"
expect_row_at resize 12 22 "Minimum System Requirements:"
expect_row_at resize 25 38 "ENTER - Accept Directory and Install"
tm resize-window -t resize -x 70 -y 20
wait_for resize "Directory to be installed to:"
sleep 0.3
expect_row_at resize 2 30 "Merrivan Installation"
expect_row_at resize 20 15 "Directory to be installed to:"
[ "$(row resize 8)" = "     Merrivan is a desktop database program which helps you keep track" ] ||
  fail "resize: row 8 not cut at 70 columns: $(row resize 8)"
tm resize-window -t resize -x 80 -y 25
wait_for resize "ESC - Quit Installation"
expect_row_at resize 8 6 "Merrivan is a desktop database program which helps you keep track of"
tm send-keys -t resize Escape
wait_for_file "$work/resize.status"
expect_restored resize

# --- 10. A terminal smaller than 80 x 25: one line, status 1, the terminal untouched ---
tm new-session -d -s small -x 70 -y 20 \
  "cd '$work/dist' && while [ ! -e '$work/small.go' ]; do sleep 0.05; done; stty -g > '$work/small.before'; HOME='$work/home' ./merrivan-install; echo \$? > '$work/small.status'; stty -g > '$work/small.after'; sleep 600"
tm pipe-pane -o -t small "cat > '$work/small.bytes'"
touch "$work/small.go"
wait_for_file "$work/small.after"
[ "$(cat "$work/small.status")" = "1" ] || fail "small: exit status $(cat "$work/small.status")"
cmp -s "$work/small.before" "$work/small.after" || fail "small: terminal settings changed"
printf 'merrivan-install: The terminal is 70 x 20 characters; the installer needs at least 80 x 25.\r\n' \
  > "$work/small.expected"
cmp -s "$work/small.expected" "$work/small.bytes" ||
  fail "small: the terminal got $(od -c "$work/small.bytes" | head -5)"
[ ! -e "$work/home/MV" ] || fail "small: a directory was created"

# --- 11. Output into a pipe (| tee), keys typed during the copy: the final message on row 1 with
# the cursor after it, in the log too; the keys typed during the copy never reach the shell ---
mv "$work/dist/MERRIVAN.HLP" "$work/help.bin"
mkfifo "$work/dist/MERRIVAN.HLP"
sh -c "while [ ! -e '$work/go2' ] && [ -d '$work' ]; do sleep 0.05; done; cat '$work/help.bin'" \
  > "$work/dist/MERRIVAN.HLP" &
writer=$!
tm new-session -d -s piped -x 80 -y 25 \
  "cd '$work/dist' && HOME='$work/home' sh -c './merrivan-install | tee \"$work/piped.log\"; echo \$? > \"$work/piped.status\"; read line; echo \"READ:\$line\" > \"$work/piped.read\"'; sleep 600"
wait_ready piped
tm send-keys -t piped BSpace BSpace
tm send-keys -t piped -l 'piped'
tm send-keys -t piped Enter
wait_for piped "Installing: MERRIVAN.HLP"
tm send-keys -t piped -l 'echo LEAKED'
tm send-keys -t piped Enter
sleep 0.3
touch "$work/go2"
wait_for_file "$work/piped.status"
wait "$writer"
writer=""
rm "$work/dist/MERRIVAN.HLP"
mv "$work/help.bin" "$work/dist/MERRIVAN.HLP"
wait_for piped "Merrivan installed successfully!"
sleep 0.3
expect_row_at piped 1 1 "Merrivan installed successfully!"
[ "$(screen piped | grep -cF 'Merrivan installed successfully!')" = "1" ] || fail "piped: the message twice"
[ "$(tm display -p -t piped '#{cursor_x},#{cursor_y}')" = "0,2" ] ||
  fail "piped: cursor at $(tm display -p -t piped '#{cursor_x},#{cursor_y}')"
grep -qF "Merrivan installed successfully!" "$work/piped.log" || fail "piped: not in the log"
tm send-keys -t piped -l 'after'
tm send-keys -t piped Enter
wait_for_file "$work/piped.read"
[ "$(cat "$work/piped.read")" = "READ:after" ] || fail "piped: the shell read $(cat "$work/piped.read")"

# --- 12. Keys typed before the installer starts (during a sleep): Backspace five times, a
# directory and Enter install there ---
tm new-session -d -s ahead -x 80 -y 25 \
  "cd '$work/dist' && HOME='$work/home' sh -c 'sleep 1 && ./merrivan-install; echo \$? > \"$work/ahead.status\"'; sleep 600"
sleep 0.2
tm send-keys -t ahead BSpace BSpace BSpace BSpace BSpace
tm send-keys -t ahead -l 'c:\fast'
tm send-keys -t ahead Enter
wait_for_file "$work/ahead.status"
[ "$(cat "$work/ahead.status")" = "0" ] || fail "ahead: exit status $(cat "$work/ahead.status")"
cmp -s "$work/dist/READ.ME" "$work/home/FAST/READ.ME" || fail "ahead: not installed into C:\\FAST"

# --- 13. No terminal that can run it: TERM=dumb, and standard input from /dev/null, each one
# line and status 1, nothing installed ---
for how in dumb null; do
  case $how in
    dumb) run="TERM=dumb ./merrivan-install"; says="cannot place the cursor" ;;
    null) run="./merrivan-install < /dev/null"; says="needs a terminal to run in" ;;
  esac
  tm new-session -d -s "$how" -x 80 -y 25 \
    "cd '$work/dist' && HOME='$work/none' sh -c '$run; echo \$? > \"$work/$how.status\"'; sleep 600"
  wait_for_file "$work/$how.status"
  [ "$(cat "$work/$how.status")" = "1" ] || fail "$how: exit status $(cat "$work/$how.status")"
  tm capture-pane -p -J -t "$how" | grep -qF "merrivan-install: " || fail "$how: no line"
  tm capture-pane -p -J -t "$how" | grep -qF "$says" || fail "$how: not \"$says\""
  [ "$(tm capture-pane -p -J -t "$how" | grep -c .)" = "1" ] || fail "$how: more than one line"
  [ ! -e "$work/none" ] || fail "$how: something was installed"
done

echo "real terminal: install, Esc, SIGTERM, drive D: and stop/continue, installing into itself, Esc with a key, the copy on screen, resizes, a small terminal, output into a pipe with keys typed during the copy, keys typed ahead, TERM=dumb and no terminal all passed"
