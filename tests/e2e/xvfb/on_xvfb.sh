#!/usr/bin/env bash
# Runs a test on a real X display with a window manager, where focus, window sizes and boxes
# behave as on a user's desktop (Qt's offscreen platform has no window manager and no real
# focus). Starts its own Xvfb on a free display number and openbox on it, runs
#   TEST_SCRIPT ARGS...
# with DISPLAY set, then stops both. A display that does not come up is a failure, not a skip:
# these tests are the only ones that see the program as a user does.
#   on_xvfb.sh TEST_SCRIPT ARGS...
set -euo pipefail

for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "xvfb: $tool is needed (scripts/setup.sh installs it)" >&2
        exit 1
    fi
done

work="$(mktemp -d)"
xvfb_pid="" wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the pipe once it takes connections.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=""
if ! read -r -t 20 number <"$work/displayfd" || [ -z "$number" ]; then
    echo "xvfb: the X server did not come up:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# Give the window manager a moment to take the screen; it must still be running then.
sleep 0.5
if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "xvfb: openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi
echo "xvfb: display $DISPLAY with openbox"
"$@"
