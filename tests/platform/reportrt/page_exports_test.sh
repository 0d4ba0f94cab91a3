#!/usr/bin/env bash
# The page formats end to end: the real program exports the example report and outside tools
# read the files back.
set -uo pipefail
source "$(dirname "$0")/../../support/end_to_end.sh"

copy_sales_example
cp "$source_dir/examples/customers-by-country.rpt" "$work/"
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
[ "$(head -3 "$work/pdf.txt" | squeeze | grep -v '^$' | head -2 | tr '\n' '|')" = "Orders by customer|Order Date Customer Product Qty Price|" ] ||
    fail "PDF starts with the title, then the page header: $(head -3 "$work/pdf.txt")"
grep -q "^$first_record\$" <(squeeze <"$work/pdf.txt") || fail "PDF record in order with formatted price"
grep -q "Page $pages of $pages" "$work/pdf.txt" || fail "PDF last page footer"
grep -q 'Fjord Outfitters' "$work/pdf.txt" || fail "PDF text should read \"Fjord Outfitters\" with a plain fi, not a ligature"
[ "$(grep -c '^ *[0-9]\+ \+2026-' "$work/pdf.txt")" -eq "$rows" ] || fail "PDF should show all $rows records"

txt="$work/sales.txt"
export_as TEXT "$txt" || fail "TEXT export: $(cat "$work/stderr")"
[ "$(tr -cd '\f' <"$txt" | wc -c)" -eq $((pages - 1)) ] || fail "TEXT should have a form feed between its $pages pages"
grep -q "^$first_record\$" <(squeeze <"$txt") || fail "TEXT record line"
[ "$(grep -c ' 2026-' "$txt")" -eq "$rows" ] || fail "TEXT should show all $rows records"

html="$work/sales.html"
export_as HTML "$html" || fail "HTML export: $(cat "$work/stderr")"
xmllint --html --noout "$html" 2>"$work/xmllint" && [ ! -s "$work/xmllint" ] || fail "HTML is not valid: $(head -3 "$work/xmllint")"
grep -q '<link\|<script\|src=' "$html" && fail "HTML should be self-contained"
grep -q "^$first_record\$" <(sed 's/<[^>]*>/ /g' "$html" | squeeze) || fail "HTML record row"
[ "$(grep -c '<td>[0-9]*</td><td>2026-' "$html")" -eq "$rows" ] || fail "HTML should show all $rows records"

# LibreOffice reads the office formats back; one start per kind of document, as it starts slowly.
office() { # filter outdir files...
    local filter=$1 outdir=$2
    shift 2
    timeout 120 libreoffice --headless -env:UserInstallation="file://$work/office-profile" --convert-to "$filter" \
        --outdir "$outdir" "$@" >/dev/null 2>&1
}
mkdir -p "$work/office"
export_as XLS "$work/office/formatted.xlsx" || fail "XLS export: $(cat "$work/stderr")"
export_as XLSDATAONLY "$work/office/data.xlsx" || fail "XLSDATAONLY export: $(cat "$work/stderr")"
export_as RTF "$work/office/rtf-report.rtf" || fail "RTF export: $(cat "$work/stderr")"
export_as WORD "$work/office/word-report.docx" || fail "WORD export: $(cat "$work/stderr")"
"$quillrun" -b -rn "[$work/customers-by-country.rpt]" -d EXPORT -ft XLS -fn "[$work/office/grouped.xlsx]" >/dev/null 2>&1 ||
    fail "grouped XLS export"
office 'csv:Text - txt - csv (StarCalc):44,34,76,1' "$work/office/csv" "$work/office/formatted.xlsx" \
    "$work/office/data.xlsx" "$work/office/grouped.xlsx"
office 'txt:Text (encoded):UTF8' "$work/office/txt" "$work/office/rtf-report.rtf" "$work/office/word-report.docx"

formatted="$work/office/csv/formatted.csv"
[ "$(sed -n 2p "$formatted")" = '"Order","Date","Customer","Product","Qty","Price"' ] || fail "XLS column headings: $(sed -n 2p "$formatted")"
[ "$(sed -n 3p "$formatted")" = '300,2026-01-16,"Almhof Bakery","Rye loaf",1,3.20' ] || fail "XLS first record: $(sed -n 3p "$formatted")"
[ "$(grep -c '^[0-9]*,2026-' "$formatted")" -eq "$rows" ] || fail "XLS should hold all $rows records"

grouped="$work/office/csv/grouped.csv"
[ "$(head -7 "$grouped" | tr '\n' '|')" = '"Austria",,,,|,"Almhof Bakery",,,|,"Rosengarten",,11,2 May 2026|,,,41,28 Mar 2026|,,,71,21 Feb 2026|,,,21 units,|,"Customers:",2,,|' ] ||
    fail "XLS group headings, subreport and totals: $(head -7 "$grouped" | tr '\n' '|')"

# Unquoted cells are numbers and dates, quoted ones texts.
data="$work/office/csv/data.csv"
[ "$(head -1 "$data")" = '"Order","Date","Customer","Product","Qty","Unit price"' ] || fail "XLSDATAONLY headings: $(head -1 "$data")"
[ "$(sed -n 2p "$data")" = '300,2026-01-16,"Almhof Bakery","Rye loaf",1,3.2' ] || fail "XLSDATAONLY typed cells: $(sed -n 2p "$data")"
[ "$(wc -l <"$data")" -eq $((rows + 1)) ] || fail "XLSDATAONLY should have one row per record"

for document in rtf-report.rtf word-report.docx; do
    text="$work/office/txt/${document%.*}.txt"
    [ -f "$text" ] || { fail "LibreOffice could not read $document"; continue; }
    [ "$(sed '1s/^\xEF\xBB\xBF//' "$text" | grep -v '^$' | head -9 | tr '\n' '|')" = "Orders by customer|Order|Date|Customer|Product|Qty|Price|300|2026-01-16|" ] ||
        fail "$document text in reading order: $(head -12 "$text" | tr '\n' '|')"
    [ "$(grep -c '^2026-' "$text")" -eq "$rows" ] || fail "$document should show all $rows records"
done

# Groups with their summaries, and a linked subreport with its own selection and formats, on
# landscape paper.
"$quillrun" -b -rn "[$work/customers-by-country.rpt]" -d EXPORT -ft TEXT -fn "[$work/customers.txt]" >/dev/null 2>"$work/stderr" ||
    fail "grouped report: $(cat "$work/stderr")"
diff -u "$source_dir/tests/platform/reportrt/layouts/customers-by-country.txt" "$work/customers.txt" >"$work/diff" || fail "grouped report text differs: $(head -20 "$work/diff")"
"$quillrun" -b -rn "[$work/customers-by-country.rpt]" -d EXPORT -ft PDF -fn "[$work/customers.pdf]" >/dev/null 2>&1
pdfinfo "$work/customers.pdf" | grep -Eq 'Page size: *84[12](\.[0-9]+)? x 595' || fail "landscape A4: $(pdfinfo "$work/customers.pdf" | grep 'Page size')"
pdffonts "$work/customers.pdf" | awk 'NR > 2 && $(NF-4) != "yes" { exit 1 }' || fail "every PDF font should be embedded"

# A report of text objects alone, without tables, lays out and exports like any other.
cat >"$work/notice.rpt" <<'XML'
<report formatVersion="1">
  <sections>
    <section kind="reportHeader" height="30"><text width="300" height="20">Office closed on Friday</text></section>
    <section kind="details" height="20"><text width="300" height="20">Keys at the front desk</text></section>
  </sections>
</report>
XML
for format in PDF TEXT CSV; do
    "$quillrun" -b -rn "[$work/notice.rpt]" -d EXPORT -ft $format -fn "[$work/notice.$format]" >/dev/null 2>"$work/stderr" ||
        fail "$format export of a report without tables: $(cat "$work/stderr")"
done
pdftotext "$work/notice.PDF" - | grep -q 'Keys at the front desk' || fail "the text-only report's details are missing"
pdftotext "$work/notice.PDF" - | grep -q 'Office closed' || fail "PDF text should keep ffi as letters"
grep -q 'Office closed on Friday' "$work/notice.TEXT" || fail "the text-only report's header is missing"

# Pages wait for the page count in a temporary file: on a full temporary folder (a small tmpfs in a
# private mount namespace) the run ends with the usual error and the earlier export stays as it was.
if unshare -m true 2>/dev/null; then
    mkdir "$work/small-tmp"
    echo "earlier export" >"$work/kept.pdf"
    unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs "$1" && shift && exec "$@"' sh "$work/small-tmp" \
        env TMPDIR="$work/small-tmp" "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft PDF -fn "[$work/kept.pdf]" \
        >/dev/null 2>"$work/stderr"
    status=$?
    [ "$status" -eq 73 ] || fail "PDF with a full temporary folder: exit $status ($(cat "$work/stderr"))"
    grep -q "error 20550.*No space left on device" "$work/stderr" ||
        fail "a full temporary folder should give the reason: $(cat "$work/stderr")"
    [ "$(cat "$work/kept.pdf")" = "earlier export" ] || fail "a failed export changed the earlier file"
    [ "$(find "$work" -maxdepth 1 -name '*kept*' | wc -l)" -eq 1 ] || fail "a failed export left files beside its target"
fi

# Without any font, text would silently vanish from the PDF: the run must fail instead.
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s/no-fonts</dir><cachedir>%s/fc-cache</cachedir></fontconfig>\n' \
    "$work" "$work" >"$work/fonts.conf"
export_as PDF "$work/nofont.pdf" FONTCONFIG_FILE="$work/fonts.conf"
status=$?
[ "$status" -ne 0 ] || fail "PDF without fonts should fail"
grep -q "error 20560" "$work/stderr" || fail "no font should raise 20560: $(cat "$work/stderr")"
[ ! -e "$work/nofont.pdf" ] || fail "a failed PDF export left a file"

finish "page exports"
