#!/usr/bin/env bash
# The window's printing on a private X server and a private CUPS scheduler: with no queue at all,
# Printer Setup and a print say so; with two queues, A the default, the printer, paper, orientation
# and copies chosen in File > Printer Setup reach the next print of the window and of the viewer,
# each asked for once in the print dialog; a run's own printer prompt chooses for that run alone.
# The queues are stopped, so the jobs wait there to be read back.
# Arguments: quillrun, the source tree, the build tree.
set -uo pipefail
source "$2/tests/support/desktop_walk.sh"
source "$2/tests/support/cups.sh"
stop_services() {
    stop_window
    stop_xvfb
    stop_cupsd
}
start_cupsd || exit 1

# The jobs waiting on a queue, one id a line.
jobs_on() { lpstat -o "$1" 2>/dev/null | awk '{ print $1 }' | sed 's/.*-//'; }

job_count_is() { [ "$(jobs_on "$1" | wc -l)" -eq "$2" ]; } # queue count
expect_job() { # queue count what
    wait_for "$3 sent no job to $1" job_count_is "$1" "$2"
}

start_window || finish walk_print

# No queue at all: both dialogs say so, and the run ends without an error box.
keys "$main" alt+f p
wait_for "Printer Setup does not say there is no printer" \
    shows_matching "Printer Setup" qt_msgbox_label '^There is no printer on this computer'
shot 11a-no-printer changed
keys "Printer Setup" Return
wait_for "the no-printer box stays open" eval '! box_shown "Printer Setup"'
select_report sales.rpt
click "$main" "optRunOptions(1)"
click "$main" cmdRunReport
wait_for "a print does not say there is no printer" \
    shows_matching Print qt_msgbox_label '^There is no printer on this computer'
keys Print Return
wait_for "the no-printer box of the print stays open" eval '! box_shown Print'
sleep 0.5
box_shown Quillrun && fail "a print without a printer ends with an error box"

add_queue A && add_queue B || finish walk_print
lpadmin -d A && cupsdisable A B

# Printer Setup chooses B, A5, landscape, 2 copies: it offers OK and Cancel, and prints nothing.
keys "$main" alt+f p
wait_for "Printer Setup does not offer the default printer A" shows "Printer Setup" printer A
keys "Printer Setup" alt+p Down
wait_for "Printer Setup does not take B" shows "Printer Setup" printer B
keys "Printer Setup" alt+a && type_into "Printer Setup" A5
wait_for "Printer Setup does not take A5" shows "Printer Setup" paper A5
keys "Printer Setup" alt+l alt+i ctrl+a && type_into "Printer Setup" 2
wait_for "Printer Setup does not take 2 copies" shows "Printer Setup" copies 2
checked "Printer Setup" landscape || fail "Printer Setup does not take landscape"
shot 11b-printer-setup changed
keys "Printer Setup" Return
wait_for "Printer Setup stays open" eval '! is_visible "Printer Setup" printer'
[ -z "$(jobs_on A)$(jobs_on B)" ] || fail "Printer Setup printed"

# The next print of the window: the print dialog proposes B and the job goes there as chosen.
click "$main" cmdRunReport
wait_for "the print dialog does not propose B" shows Print printer B
shot 11c-print-dialog changed
keys Print Return
expect_job B 1 "the window's print"
job=$(jobs_on B | tail -n1)
[ -z "$(jobs_on A)" ] || fail "the window's print went to A"
for expected in copies:2 media:A5 orientation-requested:landscape; do
    value=$(job_attribute "$job" "${expected%%:*}")
    [ "$value" = "${expected#*:}" ] || fail "the window's print has ${expected%%:*} '$value', not '${expected#*:}'"
done

# The viewer's print (Ctrl+P) uses the same setup.
click "$main" "optRunOptions(0)"
click "$main" cmdRunReport
preview_shown "View"
wait_for "the viewer has not laid out every page" shows_matching "$main" pageCount '^of [2-9][0-9]*$'
keys "$main" ctrl+p
wait_for "the viewer's print dialog does not propose B" shows Print printer B
keys Print Return
expect_job B 2 "the viewer's print"
[ -z "$(jobs_on A)" ] || fail "the viewer's print went to A"
back_to_selection

# A run's own printer prompt: Printer Setup for this run (A), then one print dialog.
click "$main" chkPrinterSelection
click "$main" "optRunOptions(1)"
click "$main" cmdRunReport
wait_for "the run's printer prompt does not start from B" shows "Printer Setup" printer B
keys "Printer Setup" alt+p Up
wait_for "the run's printer prompt does not take A" shows "Printer Setup" printer A
shot 11d-run-printer-prompt changed
keys "Printer Setup" Return
wait_for "the print dialog after the prompt does not propose A" shows Print printer A
keys Print Return
expect_job A 1 "the prompted print"

finish walk_print
