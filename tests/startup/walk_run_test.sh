#!/usr/bin/env bash
# The window walked like a person with the mouse and the keyboard on a private X server: the report
# information of sales.rpt; a View run with the viewer's next page, zoom and find; a run that stops
# at the selection formula, is edited and goes on with only the matching records; one whose edited
# formula is broken.
# Arguments: quillrun, the source tree, the build tree.
set -uo pipefail
source "$2/tests/support/desktop_walk.sh"

start_window || finish walk_run
shot 02a-reports-listed

# Get Report Info. fills the grid from the report file.
select_report sales.rpt
click "$main" cmdGetSummaryInformation
wait_for "the grid does not show the report's title" \
    shows_matching "$main" gridReportInformation '^Title\|Orders by customer\\n'
for property in Title Author Comments Template Subject; do
    is_visible "$main" "gridReportInformation[$property]" || fail "the grid's $property row is not shown whole"
done
shot 02b-report-information changed

# View: the Preview tab on page 1, then the next page, a closer zoom and a customer found.
click "$main" cmdRunReport
preview_shown "View"
wait_for "the viewer has not laid out every page" shows_matching "$main" pageCount '^of [2-9][0-9]*$'
shot 03a-preview changed

# The viewer's keys as soon as it shows: End, Home, PgDn, PgUp, Ctrl+minus, Ctrl+plus.
last=$(value_of "$main" pageCount | cut -d' ' -f2)
for step in End:"$last" Home:1 Next:2 Prior:1; do
    keys "$main" "${step%%:*}"
    wait_for "${step%%:*} does not go to page ${step#*:}" shows "$main" pageNumber "${step#*:}"
done
for key in ctrl+minus ctrl+plus; do
    zoom=$(value_of "$main" zoom)
    keys "$main" "$key"
    wait_for "$key left the zoom at $zoom" eval '! shows "$main" zoom "$zoom"'
done

# Its buttons: the next page and a closer zoom; then a customer found.
click "$main" nextPage
wait_for "the next page is not page 2" shows "$main" pageNumber 2
shot 03b-next-page changed
zoom=$(value_of "$main" zoom)
click "$main" zoomIn
wait_for "zoom in left the zoom at $zoom" eval '! shows "$main" zoom "$zoom"'
shot 03c-zoomed-in changed
expect_found "Hanse Kontor" "Match 1 of " "View"
shot 03d-found changed

# The run stops at the selection formula; Cancel (Alt+C) drops it, and Continue runs the edited one
# (of sales-formula.rpt, whose own formula picks the spring orders from Germany and Austria).
back_to_selection
click "$main" "vseTab[1]"
click "$main" chkReturnSelectionRecord
wait_for "the formula box is not ticked" checked "$main" chkReturnSelectionRecord
click "$main" cmdRunReport
wait_for "the run does not wait at Continue" shows "$main" cmdRunReport Continue
shows "$main" cmdClose "&Cancel" || fail "the close button does not read Cancel while the run waits"
keys "$main" alt+c
wait_for "Alt+C did not cancel the waiting run" shows "$main" cmdRunReport "Run Report"
shows "$main" txtSelectionRecord "" || fail "Cancel left the formula in its box"
select_report sales-formula.rpt
click "$main" chkReturnSelectionRecord
click "$main" cmdRunReport
wait_for "the formula does not appear" shows_matching "$main" txtSelectionRecord 'Germany'
shows "$main" cmdRunReport Continue || fail "the run does not wait at Continue with the formula shown"
shot 04a-formula changed
click "$main" txtSelectionRecord
keys "$main" ctrl+a BackSpace
type_into "$main" '{Customers.name} = "Lindenbaum GmbH"'
wait_for "the edited formula is not in its box" shows "$main" txtSelectionRecord '{Customers.name} = "Lindenbaum GmbH"'
shot 04b-formula-edited changed
click "$main" cmdRunReport
wait_for "Continue does not show the Preview tab" shows "$main" vseMainTab 1
wait_for "the filtered report is not laid out" shows "$main" pageCount "of 1"
expect_found "Lindenbaum GmbH" "Match 1 of " "the edited formula"
expect_found "Hanse Kontor" "No match" "the edited formula"
shot 04c-only-matching changed

# A formula broken at the second step: the formula error's box, then the window as it was before
# the run, with the formula box empty.
back_to_selection
click "$main" chkReturnSelectionRecord
click "$main" cmdRunReport
wait_for "the run does not wait at Continue again" shows "$main" cmdRunReport Continue
click "$main" txtSelectionRecord
keys "$main" ctrl+a BackSpace
type_into "$main" '{Orders.quantity} >>> 1'
wait_for "the broken formula is not in its box" shows "$main" txtSelectionRecord '{Orders.quantity} >>> 1'
click "$main" cmdRunReport
wait_for "a broken formula gives no 20515 box" shows_matching Quillrun qt_msgbox_label "Error Number  20515"
shot 04d-broken-formula changed
keys Quillrun Return
wait_for "the error box stays open" eval '! box_shown Quillrun'
wait_for "the broken formula stays in its box" shows "$main" txtSelectionRecord ""
shows "$main" cmdRunReport "Run Report" || fail "the run button does not read Run Report after the error"
usable "$main" chkReturnSelectionRecord || fail "the formula check box is not usable after the error"
shows "$main" vseMainTab 0 || fail "the error leaves the Preview tab shown"

finish walk_run
