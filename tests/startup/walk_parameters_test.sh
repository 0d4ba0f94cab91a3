#!/usr/bin/env bash
# The parameter form walked with the keyboard: a run of sales-parameters.rpt asks before it reads,
# with the defaults filled in; a required value left empty is named beside its field; Escape stops
# the run silently; a run shows the values on the Preview; refresh asks again with the last values.
# Arguments: quillrun, the source tree, the build tree.
set -uo pipefail
source "$2/tests/support/desktop_walk.sh"
form="Parameter values"

start_window || finish walk_parameters
first=$(date -d "$(date +%Y-%m-01) -1 month" +%F)
last=$(date -d "$(date +%Y-%m-01) -1 day" +%F)

select_report sales-parameters.rpt
click "$main" cmdRunReport
wait_for "the run does not ask for the parameters" is_visible "$form" value_MaxQuantity
shows "$form" from_Period "$first" || fail "the range does not start at its default: $(value_of "$form" from_Period)"
shows "$form" to_Period "$last" || fail "the range does not end at its default: $(value_of "$form" to_Period)"
shows "$form" value_MaxQuantity 10 || fail "the quantity is not its default"
shot 01-form changed

# Emptied, the required quantity is named beside its field and the form stays.
click "$form" value_MaxQuantity
keys "$form" ctrl+a BackSpace Return
wait_for "the missing value is not named" shows "$form" problem_MaxQuantity "A value is needed."
is_visible "$form" value_MaxQuantity || fail "the form closed with a value missing"
shot 02-required changed

keys "$form" Escape
wait_for "Escape did not close the form" eval '! is_visible "$form" value_MaxQuantity'
wait_for "the cancelled run did not return to browsing" shows "$main" cmdRunReport "Run Report"
box_shown "$main" && fail "a cancelled run showed a message"
shows "$main" vseMainTab 0 || fail "a cancelled run showed the Preview"

click "$main" cmdRunReport
wait_for "the second run does not ask" is_visible "$form" value_MaxQuantity
click "$form" value_MaxQuantity
keys "$form" ctrl+a 3 Return
preview_shown "the run with values"
wait_for "the Preview does not name the values" shows "$main" parameterValues \
    "Order dates: $first to $last    Countries: Austria, Germany    Largest quantity: 3"
shot 03-preview changed

click "$main" refresh
wait_for "refresh does not ask again" is_visible "$form" value_MaxQuantity
shows "$form" value_MaxQuantity 3 || fail "refresh does not offer the last value: $(value_of "$form" value_MaxQuantity)"
shot 04-refresh-asks changed
keys "$form" Return
wait_for "the refreshed report is not shown" eval '! is_visible "$form" value_MaxQuantity'

finish walk_parameters
