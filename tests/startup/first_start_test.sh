#!/usr/bin/env bash
# The window's first start on a private X server, driven like a person with the keyboard: with no
# settings the preferences dialog comes first; "Use Current" and OK store the folder the window
# shows, and the main window follows. Screenshots of each step go to the build tree.
# Arguments: quillrun, the source tree, the build tree.
set -uo pipefail
source "$2/tests/support/end_to_end.sh"
source "$2/tests/support/xvfb.sh"
source "$2/tests/support/desktop.sh"
shots=$3/desktop-screenshots/first-start

private_home
mkdir -p "$shots"
hive=$work/registry/HKEY_CURRENT_USER.hive

start_xvfb || exit 1
export QT_QPA_PLATFORM=xcb

"$quillrun" >/dev/null 2>"$work/quillrun.err" &
window_pid=$!

dialog=$(window_named "Set User Preferences")
[ -n "$dialog" ] || { fail "no preferences dialog on a first start: $(cat "$work/quillrun.err")"; finish first_start; }
shot 01-preferences
xdotool windowfocus --sync "$dialog" key alt+u key alt+o

wait_for "the hive holds no default report location" grep -qs '"DefaultReportLocation"' "$hive"
# "Use Current" takes the folder the browser shows (on a first start the top of the first drive).
stored=$(sed -n 's/^"DefaultReportLocation" = sz "\(.*\)"$/\1/p' "$hive" 2>/dev/null)
[[ -d "$stored" && "$stored" == /*/ || "$stored" == / ]] ||
    fail "the hive does not hold the folder the window showed, but '$stored': $(cat "$hive" 2>&1)"

main=$(window_named "Quillrun - Zudederu")
[ -n "$main" ] || fail "no main window after the preferences: $(cat "$work/quillrun.err")"
shot 02-main-window changed
kill -0 "$window_pid" 2>/dev/null || fail "the program ended after the preferences"

finish first_start
