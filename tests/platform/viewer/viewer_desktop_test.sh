#!/usr/bin/env bash
# The report viewer on a real X server: the example report's first page is drawn in the window at 96
# and at 192 dots per inch. With SCREENSHOT_DIR set it also saves the window there.
# Arguments: show_report_viewer (the program end_to_end.sh calls quillrun), the source tree.
set -uo pipefail
source "$2/tests/support/end_to_end.sh"
source "$2/tests/support/xvfb.sh"
source "$2/tests/support/desktop.sh"

copy_sales_example
start_xvfb || exit 1
export QT_QPA_PLATFORM=xcb

for scale in 1 2; do
    QT_SCALE_FACTOR=$scale "$quillrun" "$work/sales.rpt" >/dev/null 2>>"$work/viewer.err" &
    window_pid=$!
    window=$(window_named "sales.rpt - Report viewer")
    if [ -z "$window" ]; then
        fail "no viewer window at scale $scale: $(cat "$work/viewer.err")"
    else
        sleep 1 # let the layout and the first paint finish
        rm -f "$work/shot.png"
        /usr/bin/import -window "$window" "$work/shot.png" || fail "no screenshot at scale $scale"
        # The page shows the report's text, anti-aliased: many distinct colours, not an empty view.
        colours=$(/usr/bin/convert "$work/shot.png" -format '%k' info: 2>/dev/null || echo 0)
        [ "$colours" -gt 20 ] || fail "the viewer window at scale $scale shows no page ($colours colours)"
        if [ -n "${SCREENSHOT_DIR:-}" ] && [ -f "$work/shot.png" ]; then
            cp "$work/shot.png" "$SCREENSHOT_DIR/report-viewer$([ "$scale" = 2 ] && echo "@2x").png"
        fi
    fi
    stop_window
done

finish viewer_desktop
