# Sourced by the desktop walk scripts, whose arguments are the program, the source tree and the
# build tree. Gives them a private X server; a home, XDG folders and a settings hive of their own
# whose default folder holds the example reports and whose name has a space in it; a recording
# report designer and desktop opener on PATH; and helpers that start and drive the main window.
source "$2/tests/support/end_to_end.sh"
source "$2/tests/support/xvfb.sh"
source "$2/tests/support/desktop.sh"
# Each script's screenshots in a folder of its own, named after it and any scale factor, with none
# left from before.
shots=$3/desktop-screenshots/$(basename "$0" _test.sh)${QT_SCALE_FACTOR:+-x$QT_SCALE_FACTOR}
rm -rf "$shots"
reports="$work/My Reports"
main="Quillrun - Zudederu"

private_home
mkdir -p "$work/bin" "$reports" "$shots"
export PATH=$work/bin:$PATH
cp "$source_dir"/examples/{sales,sales-formula,sales-parameters,sales-saved,sales-secured}.rpt "$source_dir/examples/sales.qwg" "$reports/"
"$source_dir/scripts/make-examples.sh" "$reports" || exit 1

recording_program report-designer
recording_program xdg-open

write_hive DefaultReportLocation "$reports/" ReportWriter "$work/bin/report-designer" DefaultReportRunType VIEW

start_xvfb || exit 1
export QT_QPA_PLATFORM=xcb

# Starts quillrun and waits (bounded) until its window lists the reports.
start_window() {
    "$quillrun" >/dev/null 2>>"$work/quillrun.err" &
    window_pid=$!
    wait_for "no main window listing the reports: $(cat "$work/quillrun.err")" \
        usable "$main" "File1[sales.rpt]"
}

select_report() { # file name
    click "$main" "File1[$1]" && wait_for "$1 is not selected" shows "$main" File1 "$1"
}

# Picks a security type by its code, the row of the list, with the keyboard.
select_security() { # code description
    click "$main" cboDBSecurity && keys "$main" Escape Home || return 1
    for ((row = 0; row < $1; row++)); do keys "$main" Down; done
    wait_for "the security list does not show $2" shows_matching "$main" cboDBSecurity "^$2"
}

# Finds the text in the viewer's pages; prints what the find bar then says.
find_in_viewer() { # text
    keys "$main" ctrl+f
    wait_for "the find bar did not open" is_visible "$main" findText || return 1
    keys "$main" ctrl+a BackSpace
    type_into "$main" "$1"
    keys "$main" Return
    wait_for "no answer to finding '$1'" shows_matching "$main" findStatus . && value_of "$main" findStatus
}

box_shown() { is_visible "$1" qt_msgbox_label; } # title

# Waits for the Preview tab (which the viewer fills as it is shown) and the first page on it.
preview_shown() { # what the run is
    wait_for "$1: the Preview tab is not shown" shows "$main" vseMainTab 1 &&
        wait_for "$1: no page on the Preview tab" shows "$main" pageNumber 1
}
back_to_selection() {
    click "$main" "vseMainTab[0]" && wait_for "Report Selection is not shown again" shows "$main" vseMainTab 0
}
expect_found() { # text what-the-find-bar-must-say-first what-it-means
    local found
    found=$(find_in_viewer "$1")
    [[ "$found" == "$2"* ]] || fail "$3: finding '$1' says '$found'"
}
