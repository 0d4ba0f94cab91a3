# Sourced by end-to-end scripts that mail: start_server starts a test SMTP server on 127.0.0.1 and
# stop_smtp_servers stops every one by its pid; so does stop_services, which end_to_end.sh calls at
# exit, unless the script defines its own. Source it before end_to_end.sh.
server_pids=()
stop_smtp_servers() {
    for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
}
stop_services() { stop_smtp_servers; }

# start_server name [server options...]: starts it and sets <name>_port, giving up after 15 s.
start_server() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    /usr/bin/python3 "$source_dir/tests/support/smtp_server.py" --folder "$work/$name" --ready "$work/$name.port" \
        "$@" 2>"$work/$name.log" &
    server_pids+=($!)
    for _ in $(seq 150); do
        [ -s "$work/$name.port" ] && break
        sleep 0.1
    done
    [ -s "$work/$name.port" ] || { echo "FAIL: SMTP server $name did not start"; exit 1; }
    printf -v "${name}_port" '%s' "$(cat "$work/$name.port")"
}
