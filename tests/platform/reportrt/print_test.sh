#!/usr/bin/env bash
# Printing end to end through a private CUPS scheduler with a PDF-writing queue (cups-pdf).
# cups-pdf re-renders the pages, so they are counted and rendered rather than read as text.
set -uo pipefail
stop_services() { stop_cupsd; }
source "$(dirname "$0")/../../support/end_to_end.sh"
source "$(dirname "$0")/../../support/cups.sh"
copy_sales_example
start_cupsd || exit 1
add_queue quillrun-test || exit 1

print_report() {
    "$quillrun" -b -rn "[$work/sales.rpt]" -d PRINTER >"$work/stdout" 2>"$work/stderr"
}

print_report
status=$?
[ "$status" -eq 69 ] || fail "no default printer: exit $status, expected 69"
grep -q "error 20561" "$work/stderr" || fail "no default printer should raise 20561: $(cat "$work/stderr")"

lpadmin -d quillrun-test
cupsreject quillrun-test
print_report
status=$?
[ "$status" -eq 69 ] || fail "refused job: exit $status, expected 69"
grep -q "error 20563" "$work/stderr" || fail "a refusing printer should raise 20563: $(cat "$work/stderr")"
cupsaccept quillrun-test

# cups-pdf writes into the printing user's ~/PDF.
outbox="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
touch "$work/marker"
print_report || fail "print to the default printer: $(cat "$work/stderr")"
printed=
for _ in $(seq 300); do
    printed=$(find "$outbox" -maxdepth 1 -name '*.pdf' -newer "$work/marker" 2>/dev/null | head -1)
    [ -n "$printed" ] && [ -z "$(lpstat -o quillrun-test 2>/dev/null)" ] && break
    sleep 0.1
done
if [ -z "$printed" ]; then
    fail "nothing was printed: $(lpstat -W completed -o 2>&1 | tail -2)"
else
    "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft PDF -fn "[$work/expected.pdf]" >/dev/null 2>&1
    expected=$(pdfinfo "$work/expected.pdf" | awk '/^Pages:/ {print $2}')
    pages=$(pdfinfo "$printed" | awk '/^Pages:/ {print $2}')
    [ "$pages" = "$expected" ] || fail "printed $pages pages, expected $expected"
    # The first page must carry ink: its rendering has dark pixels.
    pdftoppm -r 20 -gray -f 1 -l 1 "$printed" "$work/page" 2>/dev/null
    dark=$(tail -c +20 "$work"/page*.pgm | tr -d '\200-\377' | wc -c)
    [ "$dark" -gt 100 ] || fail "the printed first page looks blank ($dark dark pixels)"
    rm -f "$printed"
fi

finish "print"
