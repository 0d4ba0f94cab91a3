#!/usr/bin/env bash
# quillrun-workgroup on a real X server: it lies beside quillrun, opens the file it is given and
# lists its users, reports a corrupt file without touching it, and says so without a display.
# With SCREENSHOT_DIR set it also saves its window at 96 and at 192 dots per inch there.
# Arguments: quillrun, the source tree, quillrun-workgroup, quillrun-password.
set -uo pipefail
source "$2/tests/support/end_to_end.sh"
source "$2/tests/support/xvfb.sh"
source "$2/tests/support/desktop.sh"
tool=$3
password_tool=$4

[ "$(dirname "$tool")" -ef "$(dirname "$quillrun")" ] || fail "quillrun-workgroup is not beside quillrun"

# Also when the platform chosen needs the display that is missing.
for platform in "" xcb; do
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=$platform "$tool" "$work/none.qwg" 2>"$work/err"
    status=$?
    [ "$status" -eq 69 ] || fail "without a display (platform '$platform') the tool ended with $status, not 69"
    grep -q "no display" "$work/err" || fail "without a display the tool did not say so: $(cat "$work/err")"
done

expect_display_refused "DISPLAY=$(unused_display)" "$tool" "$work/none.qwg"

echo "# Staff of the sales office" >"$work/staff.qwg"
for user in admin analyst "Mary Jones"; do
    hash=$(echo "$user-pw" | "$password_tool") || exit 1
    printf '%s:%s\n' "$user" "$hash" >>"$work/staff.qwg"
done
printf 'analyst:$argon2id$v=19$x\nMary Jones sesame\n' >"$work/corrupt.qwg"
cp "$work/corrupt.qwg" "$work/corrupt.before"

start_xvfb || exit 1
export QT_QPA_PLATFORM=xcb

# Starts the tool on a file and waits (bounded) for a window with the given title; sets window.
show() { # file title [environment...]
    local file=$1 title=$2
    shift 2
    env "$@" "$tool" "$file" >/dev/null 2>>"$work/tool.err" &
    window_pid=$!
    window=$(window_named "$title")
}

for scale in 1 2; do
    show "$work/staff.qwg" "staff.qwg - Quillrun Workgroup" QT_SCALE_FACTOR=$scale
    if [ -z "$window" ]; then
        fail "no workgroup window at scale $scale: $(cat "$work/tool.err")"
    elif [ -n "${SCREENSHOT_DIR:-}" ]; then
        sleep 1 # let the first paint finish
        suffix=$([ "$scale" = 2 ] && echo "@2x")
        import -window "$window" "$SCREENSHOT_DIR/workgroup-tool$suffix.png" || fail "no screenshot"
    fi
    stop_window
done

show "$work/corrupt.qwg" "Workgroup"
[ -n "$window" ] || fail "a corrupt file was not reported in a message box"
if [ -n "${SCREENSHOT_DIR:-}" ] && [ -n "$window" ]; then
    sleep 1
    import -window "$window" "$SCREENSHOT_DIR/workgroup-tool-corrupt.png" || fail "no screenshot"
fi
stop_window
cmp -s "$work/corrupt.qwg" "$work/corrupt.before" || fail "the corrupt file was changed"

finish workgroup_desktop
