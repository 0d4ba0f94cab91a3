#!/usr/bin/env bash
# quillrun's windows on a private X server: the main window opens under its title, a second start
# raises the first and ends with 0, -h shows the switch help window, both with the program's icon;
# without a display, or with one that cannot be opened, the window is refused with 69 and the help
# is printed. With SCREENSHOT_DIR set it also saves the help window at 96 and at 192 dots per inch
# there (the walk tests take the main window's pictures).
# Arguments: quillrun, the source tree.
set -uo pipefail
source "$2/tests/support/end_to_end.sh"
source "$2/tests/support/xvfb.sh"
source "$2/tests/support/desktop.sh"

no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
"${no_display[@]}" "$quillrun" some-report.rpt -d PRINTER 2>"$work/err"
status=$?
[ "$status" -eq 69 ] || fail "without a display the window start ended with $status, not 69"
grep -q "no display" "$work/err" || fail "without a display nothing was said: $(cat "$work/err")"
# A display named but not to be opened: no server there (in the field, an X server resetting after
# its last client left refuses a connection the same way), or only a Wayland display, which needs a
# plugin and a compositor.
expect_display_refused "DISPLAY=$(unused_display)" "$quillrun"
expect_display_refused "WAYLAND_DISPLAY=quillrun-test-none" "$quillrun"
"${no_display[@]}" "$quillrun" -h >"$work/help.txt" || fail "the help without a display failed"
[ "$(wc -l <"$work/help.txt")" -eq 17 ] || fail "the help without a display is not its sixteen lines and where the rest is"

copy_sales_example
private_home
write_hive DefaultReportLocation "$work" DefaultReportRunType VIEW

start_xvfb || exit 1
export QT_QPA_PLATFORM=xcb

# Starts quillrun and waits (bounded) for a visible window with the given title; sets window.
start_window() { # title [quillrun arguments...] -- runs with the environment given in `scale_env`
    local title=$1
    shift
    env "${scale_env[@]}" "$quillrun" "$@" >/dev/null 2>>"$work/quillrun.err" &
    window_pid=$!
    window=$(window_named "$title")
}

# Whether the window carries an icon of its own, for window managers that show that one.
has_icon() { [[ "$(xprop -id "$1" _NET_WM_ICON)" == "_NET_WM_ICON(CARDINAL) = "*Icon* ]]; }

window_shot() { # name
    [ -n "${SCREENSHOT_DIR:-}" ] || return 0
    sleep 1 # let the first paint finish
    import -window "$window" "$SCREENSHOT_DIR/$1$suffix.png" || fail "no screenshot $1$suffix"
}

for scale in 1 2; do
    scale_env=(QT_SCALE_FACTOR=$scale)
    suffix=$([ "$scale" = 2 ] && echo "@2x")

    start_window "Quillrun - Zudederu"
    if [ -z "$window" ]; then
        fail "no main window at scale $scale: $(cat "$work/quillrun.err")"
        stop_window
        continue
    fi
    has_icon "$window" || fail "the main window has no icon of its own at scale $scale"
    if [ "$scale" = 1 ]; then
        timeout 20 env "${scale_env[@]}" "$quillrun" 2>>"$work/quillrun.err"
        status=$?
        [ "$status" -eq 0 ] || fail "a second start ended with $status, not 0"
        kill -0 "$window_pid" 2>/dev/null || fail "the first instance ended when the second started"
        count=$(windows_named "Quillrun - Zudederu" | wc -l)
        [ "$count" -eq 1 ] || fail "$count main windows after a second start, not 1"
    fi
    stop_window

    start_window "Quillrun Batch Mode Command Line Switches" -h
    if [ -z "$window" ]; then
        fail "no switch help window at scale $scale: $(cat "$work/quillrun.err")"
        stop_window
        continue
    fi
    window_shot switch-help
    has_icon "$window" || fail "the switch help window has no icon of its own at scale $scale"
    xdotool windowfocus "$window" key Return
    for _ in $(seq 50); do kill -0 "$window_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$window_pid" 2>/dev/null; then
        fail "the switch help window did not end the program on OK"
        stop_window
    else
        wait "$window_pid"
        status=$?
        window_pid=
        [ "$status" -eq 0 ] || fail "closing the switch help window ended with $status, not 0"
    fi
done

finish desktop_window
