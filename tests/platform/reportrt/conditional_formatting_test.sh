#!/usr/bin/env bash
# Formatting by formula end to end: the example report with a red, bold quantity from 7 on, a
# yellow one below 2 and the details of quantity 4 hidden, exported to each page format that can
# show colours; outside tools read the colours back.
set -uo pipefail
source "$(dirname "$0")/../../support/end_to_end.sh"

copy_sales_example
python3 - "$work/sales.rpt" <<'PY'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
quantity = '<field source="Orders.quantity" heading="Qty" x="430" y="0" width="40" height="12" align="right"'
assert quantity in text
text = text.replace(quantity, quantity + '''
   colorFormula="if {Orders.quantity} &gt;= 7 then Color('red')"
   backgroundFormula="if {Orders.quantity} &lt; 2 then Color('#ffff99')" boldFormula="{Orders.quantity} &gt;= 7"''')
text = text.replace('<section kind="details" height="14">',
                    '<section kind="details" height="14" suppressFormula="{Orders.quantity} = 4">')
open(path, "w", encoding="utf-8").write(text)
PY
export_as() { # format file
    "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft "$1" -fn "[$2]" >"$work/stdout" 2>"$work/stderr"
}

shown=$(sqlite3 "$work/sales.db" "select count(*) from orders where quantity <> 4")
red=$(sqlite3 "$work/sales.db" "select count(*) from orders where quantity >= 7")
yellow=$(sqlite3 "$work/sales.db" "select count(*) from orders where quantity < 2")
[ "$red" -gt 0 ] && [ "$yellow" -gt 0 ] && [ "$shown" -lt "$(sqlite3 "$work/sales.db" "select count(*) from orders")" ] ||
    fail "the example data should hold quantities of 1, 4 and 7 or more"

export_as TEXT "$work/sales.txt" || fail "TEXT export: $(cat "$work/stderr")"
[ "$(grep -c ' 2026-' "$work/sales.txt")" -eq "$shown" ] || fail "TEXT should hide the details of quantity 4"

# The first page of a PDF drawn, its red and yellow pixels counted.
colour_pixels() { "$source_dir/tests/support/page_pixels.py" "$1" 1 red pale-yellow; } # pdf

export_as PDF "$work/sales.pdf" || fail "PDF export: $(cat "$work/stderr")"
read -r red_pixels yellow_pixels < <(colour_pixels "$work/sales.pdf")
[ "$red_pixels" -gt 0 ] || fail "PDF should draw quantities from 7 on in red"
[ "$yellow_pixels" -gt 100 ] || fail "PDF should fill quantities below 2 with yellow"

export_as HTML "$work/sales.html" || fail "HTML export: $(cat "$work/stderr")"
[ "$(grep -c '<td class="r b" style="color: #ff0000">' "$work/sales.html")" -eq "$red" ] ||
    fail "HTML should colour every quantity from 7 on"
[ "$(grep -c 'style="background-color: #ffff99"' "$work/sales.html")" -eq "$yellow" ] ||
    fail "HTML should fill every quantity below 2"

export_as WORD "$work/sales.docx" || fail "WORD export: $(cat "$work/stderr")"
unzip -p "$work/sales.docx" word/document.xml >"$work/document.xml"
xmllint --noout "$work/document.xml" || fail "Word document.xml is not well-formed"
count() { xmllint --xpath "count($1)" "$work/document.xml"; }
w='namespace-uri()="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
[ "$(count "//*[local-name()=\"color\" and $w and @*[local-name()=\"val\"]=\"FF0000\"]")" -eq "$red" ] ||
    fail "Word should colour every quantity from 7 on"
[ "$(count "//*[local-name()=\"shd\" and $w and @*[local-name()=\"fill\"]=\"FFFF99\"]")" -eq "$yellow" ] ||
    fail "Word should shade every quantity below 2"

export_as XLS "$work/sales.xlsx" || fail "XLS export: $(cat "$work/stderr")"
unzip -p "$work/sales.xlsx" xl/styles.xml >"$work/styles.xml"
grep -q '<color rgb="FFFF0000"/>' "$work/styles.xml" || fail "the spreadsheet should hold a red font"
grep -q '<fgColor rgb="FFFFFF99"/>' "$work/styles.xml" || fail "the spreadsheet should hold a yellow fill"

# RTF: the colour table precedes the rows and lists each colour once; LibreOffice draws them.
export_as RTF "$work/sales.rtf" || fail "RTF export: $(cat "$work/stderr")"
read -r rtf_red rtf_yellow < <(python3 - "$work/sales.rtf" <<'PY'
import re, sys
rtf = open(sys.argv[1], encoding="ascii").read()
table = re.search(r"\{\\colortbl;((?:\\red\d+\\green\d+\\blue\d+;)*)\}", rtf)
assert table and table.start() < rtf.index("\\trowd"), "no colour table before the rows"
colours = re.findall(r"\\red(\d+)\\green(\d+)\\blue(\d+);", table.group(1))
assert len(colours) == len(set(colours)), "a colour listed twice"
red = colours.index(("255", "0", "0")) + 1
yellow = colours.index(("255", "255", "153")) + 1
print(len(re.findall(r"\\cf%d(?!\d)" % red, rtf)), len(re.findall(r"\\clcbpat%d(?!\d)" % yellow, rtf)))
PY
)
[ "$rtf_red" = "$red" ] || fail "RTF should colour every quantity from 7 on: ${rtf_red:-none} of $red"
[ "$rtf_yellow" = "$yellow" ] || fail "RTF should shade every quantity below 2: ${rtf_yellow:-none} of $yellow"
timeout 120 libreoffice --headless -env:UserInstallation="file://$work/office-profile" --convert-to pdf \
    --outdir "$work/office" "$work/sales.rtf" >/dev/null 2>&1 || fail "LibreOffice could not read the RTF"
read -r red_pixels yellow_pixels < <(colour_pixels "$work/office/sales.pdf")
[ "$red_pixels" -gt 0 ] || fail "LibreOffice should draw the RTF's quantities from 7 on in red"
[ "$yellow_pixels" -gt 100 ] || fail "LibreOffice should fill the RTF's quantities below 2 with yellow"

# A colour formula that gives text is refused when the report is opened, naming it and its line.
sed -i "s/Color('red')/'red'/" "$work/sales.rpt"
if export_as PDF "$work/bad.pdf"; then
    fail "a colour formula giving text should be refused"
else
    grep -q 'error 20515 .*colorFormula (line [0-9]*), position 1: expected a colour' "$work/stderr" ||
        fail "the refusal should name the colour formula and its line: $(cat "$work/stderr")"
fi
[ ! -e "$work/bad.pdf" ] || fail "a refused report leaves no file"

finish conditional_formatting
