#!/usr/bin/env bash
# Pictures end to end: a report shows a logo file and photos from a database field; the real
# program exports it in every page format and outside tools read the pictures back.
set -uo pipefail
source "$(dirname "$0")/../../support/end_to_end.sh"

mkdir -p "$work/images"
cat >"$work/images/logo.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 100"><rect width="300" height="100" fill="#1f5fa8"/>
<circle cx="50" cy="50" r="35" fill="#f2c200"/></svg>
SVG
/usr/bin/convert -size 80x60 xc:red "$work/red.png"
/usr/bin/convert -size 60x80 xc:blue "$work/blue.jpg"
sqlite3 -bail "$work/shop.db" <<SQL || exit 1
create table products (id integer primary key, name text, photo blob);
insert into products values
  (1, 'Red kettle', readfile('$work/red.png')),
  (2, 'Blue mug', readfile('$work/blue.jpg')),
  (3, 'Red kettle, large', readfile('$work/red.png')),
  (4, 'Gift card', cast('no photo yet' as blob)),
  (5, 'Voucher', null);
SQL
cat >"$work/shop.rpt" <<'RPT'
<report formatVersion="1">
  <summary><title>Products</title></summary>
  <tables><table name="P" location="products" logOnServerName="shop.db"/></tables>
  <sort><field name="P.id"/></sort>
  <sections>
    <section kind="pageHeader" height="70"><picture name="Logo" width="150" height="50" file="images/logo.svg"/></section>
    <section kind="details" height="70">
      <field source="P.name" width="150" height="12"/>
      <picture name="Photo" source="P.photo" x="200" width="60" height="60" fit="crop"/>
    </section>
  </sections>
</report>
RPT

export_as() { # format file
    "$quillrun" -b -rn "[$work/shop.rpt]" -d EXPORT -ft "$1" -fn "[$2]" >"$work/stdout" 2>"$work/stderr"
}

pdf="$work/shop.pdf"
export_as PDF "$pdf" || fail "PDF export: $(cat "$work/stderr")"
qpdf --check "$pdf" >/dev/null || fail "qpdf --check failed"
[ "$(grep -c 'warning: the picture "Photo" is left empty where P.photo holds no picture it can show' "$work/stderr")" -eq 1 ] ||
    fail "one warning about the value that is no picture: $(cat "$work/stderr")"
# The logo (with its soft mask), the red PNG (with its mask) and the blue JPEG: each embedded once.
images=$(pdfimages -list "$pdf" | awk 'NR > 2 {print $11 " " $3 " " $9}' | sort -u)
[ "$(echo "$images" | grep -c ' image ')" -eq 3 ] || fail "PDF should embed three pictures once each: $images"
[ "$(echo "$images" | grep -c ' jpeg$')" -eq 1 ] || fail "PDF should carry the JPEG as it is: $images"

html="$work/shop.html"
export_as HTML "$html" || fail "HTML export: $(cat "$work/stderr")"
xmllint --html --noout "$html" 2>"$work/xmllint" && [ ! -s "$work/xmllint" ] || fail "HTML is not valid: $(head -3 "$work/xmllint")"
grep -q '<link\|<script\|src="[^d]' "$html" && fail "HTML should be self-contained"
[ "$(grep -o '<img ' "$html" | wc -l)" -eq 4 ] || fail "HTML should show the logo once and three photos"
grep -q 'src="data:image/svg+xml;base64,' "$html" || fail "HTML should carry the SVG logo as it is"

mkdir -p "$work/office"
docx="$work/office/word.docx"
export_as WORD "$docx" || fail "WORD export: $(cat "$work/stderr")"
unzip -o -q "$docx" -d "$work/docx" || fail "the document is not a zip"
xmllint --noout "$work/docx/word/document.xml" "$work/docx/word/_rels/document.xml.rels" || fail "the document's XML"
[ "$(ls "$work/docx/word/media" | wc -l)" -eq 3 ] || fail "WORD should hold each distinct picture once: $(ls "$work/docx/word/media")"
[ "$(grep -o '<w:drawing>' "$work/docx/word/document.xml" | wc -l)" -eq 4 ] || fail "WORD should show four pictures"

export_as RTF "$work/office/rich.rtf" || fail "RTF export: $(cat "$work/stderr")"
[ "$(grep -c 'pngblip' "$work/office/rich.rtf")" -eq 4 ] || fail "RTF should show four pictures"

export_as XLS "$work/office/sheet.xlsx" || fail "XLS export: $(cat "$work/stderr")"
parts=$(unzip -l "$work/office/sheet.xlsx")
grep -q 'xl/drawings/drawing1.xml' <<<"$parts" || fail "XLS should have a drawing"
[ "$(grep -c 'xl/media/' <<<"$parts")" -eq 3 ] || fail "XLS should hold each distinct picture once"

# LibreOffice opens the three office documents with their pictures in them.
timeout 180 libreoffice --headless -env:UserInstallation="file://$work/office-profile" --convert-to pdf \
    --outdir "$work/office/pdf" "$docx" "$work/office/rich.rtf" "$work/office/sheet.xlsx" >/dev/null 2>&1
for document in word.docx rich.rtf sheet.xlsx; do
    shown=$(pdfimages -list "$work/office/pdf/${document%.*}.pdf" 2>/dev/null | awk 'NR > 2 && $3 == "image"' | wc -l)
    [ "$shown" -ge 4 ] || fail "LibreOffice should show the four pictures of $document, shows $shown"
    rm -f "$work/office/pdf/${document%.*}.pdf"
done

export_as TEXT "$work/shop.txt" || fail "TEXT export leaves pictures out: $(cat "$work/stderr")"
grep -q 'Blue mug' "$work/shop.txt" || fail "TEXT keeps the text around the pictures"

# Without its logo the run stops before anything is written.
mv "$work/images/logo.svg" "$work/images/gone.svg"
export_as PDF "$work/missing.pdf"
status=$?
[ "$status" -eq 66 ] || fail "a missing picture file should end with status 66, not $status"
grep -q "20564.*cannot show the picture \"$work/images/logo.svg\": there is no such file" "$work/stderr" ||
    fail "the error should name the missing file: $(cat "$work/stderr")"
[ ! -e "$work/missing.pdf" ] || fail "no file should be left after a failed export"

finish picture_exports
