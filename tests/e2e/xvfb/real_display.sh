# Helpers of the real-display tests (sourced): start the program, wait for a window by its
# title, save a screenshot when MERRIVAN_XVFB_SHOTS names a folder, stop the program.
pid=""

start_program() {  # PROGRAM DATA_DIR: the user's settings kept in DATA_DIR/config
    (cd "$2" && XDG_CONFIG_HOME="$2/config" exec "$1" "$2") >>"$2/program.log" 2>&1 &
    pid=$!
}

wait_for_window() {  # TITLE_REGEX: fails after 20 s
    for _ in $(seq 200); do
        if xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then
            sleep 0.3  # mapped; let it take the focus
            return 0
        fi
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            echo "e2e: merrivan ended while waiting for a window \"$1\"" >&2
            cat "$data/program.log" >&2 || true
            exit 1
        fi
        sleep 0.1
    done
    echo "e2e: no window \"$1\" appeared" >&2
    exit 1
}

look() {  # DATA_DIR NAME
    if [ -n "${MERRIVAN_XVFB_SHOTS:-}" ] && command -v import >/dev/null; then
        import -window root "$MERRIVAN_XVFB_SHOTS/$2.png" || true
    fi
}

stop_program() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    pid=""
}
