# Sourced by tests that print, after end_to_end.sh. start_cupsd starts a private CUPS scheduler in
# $work that listens only on a socket there and exports CUPS_SERVER; add_queue adds a cups-pdf queue
# to it; stop_cupsd stops it by its pid.
cupsd_pid=

start_cupsd() {
    unset LPDEST PRINTER
    mkdir -p "$work/cups/root" "$work/cups/spool" "$work/cups/cache" "$work/cups/state" "$work/cups/tmp"
    chmod 1777 "$work/cups/tmp" "$work/cups/spool"
    chmod 755 "$work" "$work/cups"
    cat >"$work/cups/cupsd.conf" <<CONF
Listen $work/cups/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$work/cups/cups-files.conf" <<CONF
ServerRoot $work/cups/root
RequestRoot $work/cups/spool
CacheDir $work/cups/cache
StateDir $work/cups/state
TempDir $work/cups/tmp
ErrorLog $work/cups/error_log
AccessLog $work/cups/access_log
PageLog $work/cups/page_log
CONF
    cp "$work/cups/cupsd.conf" "$work/cups/root/"
    /usr/sbin/cupsd -f -c "$work/cups/cupsd.conf" -s "$work/cups/cups-files.conf" &
    cupsd_pid=$!
    export CUPS_SERVER="$work/cups/cups.sock"
    for _ in $(seq 50); do lpstat -r >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "FAIL: cupsd did not start: $(cat "$work/cups/error_log" 2>/dev/null)"
    return 1
}

add_queue() { # name
    # A busy machine can answer lpstat before the scheduler takes new queues: try for a while.
    for _ in $(seq 50); do
        lpadmin -p "$1" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd 2>"$work/cups/lpadmin.err" && break
        sleep 0.2
    done
    lpstat -p "$1" >/dev/null 2>&1 || {
        echo "FAIL: cannot add the cups-pdf queue $1: $(cat "$work/cups/lpadmin.err")"
        return 1
    }
}

# A job's attribute as the scheduler keeps it, e.g. "copies (integer) = 2".
job_attribute() { # job-id attribute
    local socket
    socket=$(printf '%s' "$CUPS_SERVER" | sed 's|/|%2F|g')
    ipptool -tv "ipp://$socket/jobs/$1" get-job-attributes.test 2>/dev/null |
        sed -n "s/^ *$2 (\(.*\)) = \(.*\)\$/\2/p" | head -n1
}

stop_cupsd() {
    if [ -n "$cupsd_pid" ]; then kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null; fi
    cupsd_pid=
}
