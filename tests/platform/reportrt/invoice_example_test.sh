#!/usr/bin/env bash
# The invoice example end to end: its address blocks and long descriptions grow, every page format
# shows them whole, and the grid formats keep one row per invoice line; its computed amounts and
# totals, its logo and its red overdue note reach the PDF.
set -uo pipefail
source "$(dirname "$0")/../../support/end_to_end.sh"

cp "$source_dir/examples/invoice.rpt" "$source_dir/examples/invoice-logo.svg" "$work/"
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
grep -q '^receipts at the back$' <(sed 's/^ *[0-9]* *//' "$work/pdf.txt" | squeeze) ||
    fail "PDF should show the last line of the long description"
grep -q '(second delivery at no charge)' "$work/pdf.txt" || fail "PDF keeps the line break inside a description"

# Each page is one invoice (in number order): its lines' amounts and its total as the database
# computes them, and the overdue note in red exactly where the copy is printed after the due date.
euros() { python3 -c 'import sys; print(f"€ {float(sys.argv[1]):,.2f}")' "$1"; }
[ "$(sqlite3 "$work/invoice.db" "select count(*) from invoices where due_date < printed_on")" -gt 0 ] &&
    [ "$(sqlite3 "$work/invoice.db" "select count(*) from invoices where due_date >= printed_on")" -gt 0 ] ||
    fail "the example data should hold an overdue and a timely invoice"
page=0
while read -r invoice days_overdue total; do
    page=$((page + 1))
    text=$(pdftotext -layout -f "$page" -l "$page" "$pdf" - | squeeze)
    grep -q "^Invoice no\. $invoice$" <<<"$text" || fail "page $page should be invoice $invoice"
    while read -r line_no amount; do
        grep -q "^$line_no .* $(euros "$amount")$" <<<"$text" ||
            fail "invoice $invoice line $line_no should show its amount $(euros "$amount")"
    done < <(sqlite3 -separator ' ' "$work/invoice.db" \
        "select line_no, quantity * unit_price from invoice_lines where invoice_id = $invoice")
    grep -q "^Total $(euros "$total")$" <<<"$text" || fail "invoice $invoice should total $(euros "$total")"
    red_pixels=$("$source_dir/tests/support/page_pixels.py" "$pdf" "$page" red)
    if [ "$days_overdue" -gt 0 ]; then
        grep -q "^Payment overdue by $days_overdue days$" <<<"$text" || fail "invoice $invoice should say it is overdue"
        [ "$red_pixels" -gt 0 ] || fail "the overdue note of invoice $invoice should be red"
    else
        ! grep -q 'overdue' <<<"$text" || fail "invoice $invoice is not overdue"
        [ "$red_pixels" -eq 0 ] || fail "invoice $invoice, not overdue, should show nothing red"
    fi
done < <(sqlite3 -separator ' ' "$work/invoice.db" "select i.invoice_id,
    cast(julianday(i.printed_on) - julianday(i.due_date) as integer), sum(l.quantity * l.unit_price)
    from invoices i join invoice_lines l using (invoice_id) group by i.invoice_id order by i.invoice_id")
[ "$page" -eq "$invoices" ] || fail "every invoice should be checked"
# The logo is drawn on every page from one image object.
pdfimages -list "$pdf" | awk -v invoices="$invoices" '$3 == "image" {pages[$1]; objects[$11]}
    END {exit !(length(pages) == invoices && length(objects) == 1)}' ||
    fail "PDF should show the logo on every page from one image: $(pdfimages -list "$pdf")"

txt="$work/invoice.txt"
export_as TEXT "$txt" || fail "TEXT export: $(cat "$work/stderr")"
grep -q '^ *receipts at the back$' "$txt" || fail "TEXT should not cut the lines of grown text"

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
