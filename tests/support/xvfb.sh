# Sourced by tests that need a display. start_xvfb starts a private X server that listens on no
# network port, waits (bounded) until it is ready and exports DISPLAY; stop_xvfb stops it by its pid.
start_xvfb() {
    local ready
    ready=$(mktemp)
    # -noreset: a server that resets when its last client leaves refuses the next one for a moment.
    Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$ready" ] && break
        sleep 0.1
    done
    if ! [ -s "$ready" ]; then
        echo "Xvfb did not start" >&2
        rm -f "$ready"
        return 1
    fi
    export DISPLAY=":$(head -n1 "$ready")"
    rm -f "$ready"
}

stop_xvfb() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
}
