#!/usr/bin/env bash
# The window's runs of the other example reports on a private X server: saved data kept (No) and
# refreshed (Yes); a report whose tables need a workgroup logon and a database password, refused with
# a wrong password and viewed with the right one; an export through the runtime's dialog to CSV,
# which must equal the batch export of the same report byte for byte.
# Arguments: quillrun, the source tree, the build tree.
set -uo pipefail
source "$2/tests/support/desktop_walk.sh"

# The saved data was taken before this customer was renamed, so the name tells which data is shown.
sqlite3 "$reports/sales.db" "UPDATE customers SET name = 'Alpenblick Bakery' WHERE name = 'Almhof Bakery'" ||
    exit 1

start_window || finish walk_reports

# Saved data: No keeps it, Yes reads the database again.
select_report sales-saved.rpt
click "$main" cmdRunReport
wait_for "no question about the saved data" box_shown "Report Contains Saved Data:"
shot 05a-saved-data-question changed
keys "Report Contains Saved Data:" alt+n
preview_shown "No to refreshing"
expect_found "Almhof Bakery" "Match 1 of" "No to refreshing"
shot 05b-saved-data-kept changed
back_to_selection
click "$main" cmdRunReport
wait_for "no question about the saved data" box_shown "Report Contains Saved Data:" &&
    keys "Report Contains Saved Data:" alt+y
preview_shown "Yes to refreshing"
expect_found "Alpenblick Bakery" "Match 1 of" "Yes to refreshing"
expect_found "Almhof Bakery" "No match" "Yes to refreshing"
shot 05c-saved-data-refreshed changed
back_to_selection

# The workgroup user's password, wrong and then right, with the database password.
select_report sales-secured.rpt
select_security 3 "Access DB & WG Security"
for field in txtUserID:analyst txtPassword:wrong-pw txtDBPassword:sales-db-pw; do
    click "$main" "${field%%:*}" && type_into "$main" "${field#*:}"
done
wait_for "the typed password is not in its field" shows "$main" txtPassword "********"
click "$main" cmdRunReport
wait_for "a wrong password gives no 20535 box" shows_matching Quillrun qt_msgbox_label "Error Number  20535"
shot 06a-wrong-password changed
keys Quillrun Return
wait_for "the error box stays open" eval '! box_shown Quillrun'
click "$main" txtPassword && keys "$main" ctrl+a BackSpace && type_into "$main" analyst-pw
click "$main" cmdRunReport && preview_shown "the right password"
shot 06b-right-password changed
back_to_selection

# Export through the runtime's own dialog, then the same report in batch mode.
select_report sales.rpt
select_security 0 "No Security"
click "$main" "optRunOptions(2)"
click "$main" cmdRunReport
click Export formats && keys Export Escape Home
for _ in $(seq 12); do
    shows_matching Export formats '\(CSV\)$' && break
    keys Export Down
    sleep 0.2
done
wait_for "the export dialog does not offer CSV" shows_matching Export formats '\(CSV\)$'
click Export fileName && type_into Export "$work/window export.csv"
shot 07a-export-dialog changed
keys Export Return
wait_for "no box saying the export is complete" box_shown "Export Status:" && keys "Export Status:" Return
wait_for "the window's export is not written" test -s "$work/window export.csv"
"$quillrun" -b -rn "$reports/sales.rpt" -d EXPORT -ft CSV -fn "$work/batch export.csv" 2>>"$work/quillrun.err" ||
    fail "the batch export failed: $(cat "$work/quillrun.err")"
cmp "$work/window export.csv" "$work/batch export.csv" ||
    fail "the window's CSV differs from the batch export of the same report"

finish walk_reports
