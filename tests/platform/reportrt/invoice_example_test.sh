#!/usr/bin/env bash
# The invoice example end to end: its address blocks and long descriptions grow, every page format
# shows them whole, and the grid formats keep one row per invoice line.
set -uo pipefail
source "$(dirname "$0")/../../support/end_to_end.sh"

cp "$source_dir/examples/invoice.rpt" "$work/"
sqlite3 -bail "$work/invoice.db" <"$source_dir/examples/invoice.sql" || exit 1
export_as() { # format file
    "$quillrun" -b -rn "[$work/invoice.rpt]" -d EXPORT -ft "$1" -fn "[$2]" >"$work/stdout" 2>"$work/stderr"
}
squeeze() { tr -s ' \t' ' ' | sed 's/^ //; s/ $//'; }
invoices=$(sqlite3 "$work/invoice.db" "select count(*) from invoices")
lines=$(sqlite3 "$work/invoice.db" "select count(*) from invoice_lines")

pdf="$work/invoice.pdf"
export_as PDF "$pdf" || fail "PDF export: $(cat "$work/stderr")"
qpdf --check "$pdf" >/dev/null || fail "qpdf --check failed"
[ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" -eq "$invoices" ] || fail "one page per invoice"
pdftotext -layout "$pdf" "$work/pdf.txt"
for address_line in 'Inköpsavdelningen för kontorsmaterial' 'och förbrukningsvaror' 'Box 1207' '753 21 Uppsala' \
    'Attn. Maria Steinberger, Purchasing'; do
    grep -q "$address_line" "$work/pdf.txt" || fail "PDF address block should show \"$address_line\" on a line of its own"
done
grep -q '^a pocket for receipts at the back$' <(sed 's/^ *[0-9]* *//' "$work/pdf.txt" | squeeze) ||
    fail "PDF should show the last line of the long description"
grep -q '(second delivery at no charge)' "$work/pdf.txt" || fail "PDF keeps the line break inside a description"

txt="$work/invoice.txt"
export_as TEXT "$txt" || fail "TEXT export: $(cat "$work/stderr")"
grep -q 'a pocket for receipts at the back' "$txt" || fail "TEXT should not cut the lines of grown text"

html="$work/invoice.html"
export_as HTML "$html" || fail "HTML export: $(cat "$work/stderr")"
xmllint --html --noout "$html" 2>"$work/xmllint" && [ ! -s "$work/xmllint" ] || fail "HTML is not valid: $(head -3 "$work/xmllint")"
grep -q 'Box 1207<br>Kungsgatan 42' "$html" || fail "HTML shows the address whole in one cell, with its line breaks"
[ "$(grep -c '<td class="r">[0-9]*</td><td>' "$html")" -eq "$lines" ] ||
    fail "HTML should have one row per invoice line ($lines), not one per line of text"
# The office formats: the address is one cell whose text keeps its line breaks.
member() { # archive file
    /usr/bin/python3 -c 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())' "$@"
}
export_as XLS "$work/invoice.xlsx" || fail "XLS export: $(cat "$work/stderr")"
member "$work/invoice.xlsx" xl/worksheets/sheet1.xml | tr '\n' '|' | grep -q 'Kungsgatan 42|753 21 Uppsala' ||
    fail "XLS address cell should hold the whole address with its line breaks"
member "$work/invoice.xlsx" xl/styles.xml | grep -q 'wrapText="1"' || fail "XLS should wrap a cell of several lines"
export_as WORD "$work/invoice.docx" || fail "WORD export: $(cat "$work/stderr")"
member "$work/invoice.docx" word/document.xml | grep -q 'Box 1207</w:t><w:br/><w:t xml:space="preserve">Kungsgatan 42' ||
    fail "WORD address cell should break its lines with <w:br/>"
export_as RTF "$work/invoice.rtf" || fail "RTF export: $(cat "$work/stderr")"
grep -q 'Box 1207\\line Kungsgatan 42' "$work/invoice.rtf" || fail "RTF address cell should break its lines with \\line"
finish invoice_example
