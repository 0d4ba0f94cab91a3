#!/usr/bin/env bash
# The page formats end to end: the real program exports the example report and outside tools
# read the files back.
set -uo pipefail
quillrun=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp "$source_dir/examples/sales.rpt" "$work/"
sqlite3 -bail "$work/sales.db" <"$source_dir/examples/sales.sql" || exit 1
unset DISPLAY
rows=$(sqlite3 "$work/sales.db" "select count(*) from orders")

export_as() { # format file [extra environment...]
    local format=$1 file=$2
    shift 2
    env "$@" "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft "$format" -fn "[$file]" >"$work/stdout" 2>"$work/stderr"
}

# The first lines of the report in reading order, as each format should give them back.
first_record='300 2026-01-16 Almhof Bakery Rye loaf 1 3.20'
squeeze() { tr -s ' \t' ' ' | sed 's/^ //; s/ $//'; }

pdf="$work/sales.pdf"
export_as PDF "$pdf" || fail "PDF export: $(cat "$work/stderr")"
qpdf --check "$pdf" >/dev/null || fail "qpdf --check failed"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" -ge 2 ] || fail "PDF should have several pages, has $pages"
pdftotext -layout "$pdf" "$work/pdf.txt"
[ "$(head -3 "$work/pdf.txt" | squeeze | grep -v '^$' | head -2 | tr '\n' '|')" = "Orders by customer|Order Date Customer Product Qty|" ] ||
    fail "PDF starts with the title, then the page header: $(head -3 "$work/pdf.txt")"
grep -q "^$first_record\$" <(squeeze <"$work/pdf.txt") || fail "PDF record in order with formatted price"
grep -q "Page $pages of $pages" "$work/pdf.txt" || fail "PDF last page footer"
[ "$(grep -c '^ *[0-9]\+ \+2026-' "$work/pdf.txt")" -eq "$rows" ] || fail "PDF should show all $rows records"

txt="$work/sales.txt"
export_as TEXT "$txt" || fail "TEXT export: $(cat "$work/stderr")"
[ "$(tr -cd '\f' <"$txt" | wc -c)" -eq $((pages - 1)) ] || fail "TEXT should have a form feed between its $pages pages"
grep -q "^$first_record\$" <(squeeze <"$txt") || fail "TEXT record line"
[ "$(grep -c ' 2026-' "$txt")" -eq "$rows" ] || fail "TEXT should show all $rows records"

# Without any font, text would silently vanish from the PDF: the run must fail instead.
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s/no-fonts</dir><cachedir>%s/fc-cache</cachedir></fontconfig>\n' \
    "$work" "$work" >"$work/fonts.conf"
export_as PDF "$work/nofont.pdf" FONTCONFIG_FILE="$work/fonts.conf"
status=$?
[ "$status" -ne 0 ] || fail "PDF without fonts should fail"
grep -q "error 20560" "$work/stderr" || fail "no font should raise 20560: $(cat "$work/stderr")"
[ ! -e "$work/nofont.pdf" ] || fail "a failed PDF export left a file"

if [ "$failures" -eq 0 ]; then echo "page exports: all checks passed"; fi
exit $((failures > 0))
