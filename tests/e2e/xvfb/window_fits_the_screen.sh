#!/usr/bin/env bash
# On a real display (run by on_xvfb.sh, 1280 x 1024): at twice the scale the desktop window's
# first size fits the screen; a size and place the user gave it are there again at the next
# start (the user's settings).
#   window_fits_the_screen.sh MERRIVAN_PROGRAM
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=real_display.sh
source "$here/real_display.sh"

data="$(mktemp -d)"
trap 'stop_program; rm -rf "$data"' EXIT
export QT_SCALE_FACTOR=2

geometry() {  # prints WIDTH HEIGHT of the desktop window
    local window
    window="$(xdotool search --onlyvisible --name '^Merrivan$' | head -1)"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "$WIDTH $HEIGHT"
}
stop() {
    kill -TERM "$pid"
    for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || true
    pid=""
}

start_program "$program" "$data"
wait_for_window "^Merrivan$"
read -r width height < <(geometry)
look "$data" first_size_at_2x
# The window manager's title bar (about 20 pixels) must fit above it.
if [ "$width" -gt 1280 ] || [ "$height" -gt 1000 ]; then
    echo "e2e: the first window is ${width} x ${height} on a 1280 x 1024 screen" >&2
    exit 1
fi
window="$(xdotool search --onlyvisible --name '^Merrivan$' | head -1)"
xdotool windowsize "$window" 1240 960
xdotool windowmove "$window" 20 30
sleep 0.5
stop

start_program "$program" "$data"
wait_for_window "^Merrivan$"
read -r width height < <(geometry)
if [ "$width $height" != "1240 960" ]; then
    echo "e2e: the next start's window is ${width} x ${height}, not the 1240 x 960 it was given" >&2
    exit 1
fi
stop
echo "e2e: the first window fits the screen at 2x; its size was there again at the next start"
