#!/usr/bin/env bash
# The window and the programs around it on a private X server: a double click hands the report to
# the designer as one argument; a second quillrun ends with 0 and raises the one window over another
# program; F1 opens the help file; the menus and the preferences answer their letters; Exit asks
# first, No keeps the window and Yes ends the program with 0, leaving no instance folder and nothing
# of its own in the temporary folder.
# Arguments: quillrun, the source tree, the build tree.
set -uo pipefail
source "$2/tests/support/desktop_walk.sh"
cover_pid=
stop_services() {
    if [ -n "$cover_pid" ]; then kill "$cover_pid" 2>/dev/null && wait "$cover_pid" 2>/dev/null; fi
    stop_window
    stop_xvfb
}

# Whether the first window lies above the second in the root window's stacking order, which
# xwininfo lists from the top down.
stacked_above() { # window window
    local order
    order=$(xwininfo -root -children | awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" \
        '$1 == a || $1 == b { print $1 }' | tr '\n' ' ')
    [ "$order" = "$(printf '0x%x 0x%x ' "$1" "$2")" ]
}

# A session without a runtime folder (su, sudo), where the program keeps its instance folder in the
# user's cache until it ends.
unset XDG_RUNTIME_DIR
export TMPDIR=$work/tmp
mkdir -m 700 "$TMPDIR"

start_window || finish walk_window
main_window=$(window_named "$main")

# A double click on a report starts the designer with the report's path as one argument.
click "$main" "File1[sales.rpt]" 2
wait_for "the designer was not started" test -s "$work/report-designer.args"
[ "$(cat "$work/report-designer.args")" = "1
$reports/sales.rpt" ] || fail "the designer was handed $(cat "$work/report-designer.args")"
shot 08-designer-started

# Another program covers the window; a second start brings the window back on top. (Whether it
# gets the keyboard too is the window manager's to decide, and there is none here.)
xmessage -geometry 900x700+0+0 "Another program" 2>/dev/null &
cover_pid=$!
cover=$(window_named xmessage)
wait_for "the other program does not cover the window" stacked_above "$cover" "$main_window"
shot 09a-covered changed
timeout 20 "$quillrun" 2>>"$work/quillrun.err"
status=$?
[ "$status" -eq 0 ] || fail "a second start ended with $status, not 0"
wait_for "the window is not raised above the other program" stacked_above "$main_window" "$cover"
count=$(windows_named "$main" | wc -l)
[ "$count" -eq 1 ] || fail "$count main windows after a second start, not 1"
kill -0 "$window_pid" 2>/dev/null || fail "the first window ended when the second start came"
shot 09b-raised changed
kill "$cover_pid" && wait "$cover_pid" 2>/dev/null
cover_pid=

# Contents (F1) hands the help file beside the program to the desktop's opener.
keys "$main" F1
wait_for "Contents did not open the help file" test -s "$work/xdg-open.args"
help=$(python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' \
    "$(dirname "$quillrun")/QuillrunSTD.html")
[ "$(cat "$work/xdg-open.args")" = "1
$help" ] || fail "the opener was handed $(cat "$work/xdg-open.args"), not $help"

# The menus and the dialog by their letters: File, User Settings, then Close.
keys "$main" alt+f u Return
wait_for "File, User Settings does not open the preferences" usable "Set User Preferences" cmdClose
shot 10a-preferences-by-keyboard changed
keys "Set User Preferences" alt+c
wait_for "Alt+C does not close the preferences" eval '! is_visible "Set User Preferences" cmdClose'

# File, Exit: No keeps the window, Yes ends the program with 0.
keys "$main" alt+f e
wait_for "Exit does not ask first" box_shown "Close Option"
shot 10b-exit-question changed
keys "Close Option" alt+n
wait_for "No leaves the question open" eval '! box_shown "Close Option"'
sleep 0.5
kill -0 "$window_pid" 2>/dev/null || fail "No to the exit question ended the program"
[ -n "$(window_named "$main")" ] || fail "No to the exit question closed the window"
keys "$main" alt+f e
wait_for "Exit does not ask again" box_shown "Close Option" && keys "Close Option" alt+y
wait_for "Yes to the exit question does not end the program" eval '! kill -0 "$window_pid" 2>/dev/null'
wait "$window_pid"
status=$?
window_pid=
[ "$status" -eq 0 ] || fail "Yes to the exit question ended the program with $status, not 0"
left=$(find "$TMPDIR" "$HOME/.cache/quillrun" -mindepth 1 ! -path "$TMPDIR/runtime-*" 2>/dev/null)
[ -z "$left" ] || fail "the ended program left behind: $left"

finish walk_window
