#!/usr/bin/env bash
# A 50 KB logo on every page of a 2,000-page PDF, side by side with the same report without it, in
# one run: the file should grow by about one picture (it is embedded once, not per page), and peak
# memory should stay as it is.
# Usage: bench/picture_pdf.sh [quillrun]   (default: builds build-release/quillrun)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_quillrun "${1:-}"
bench_work_folder
offscreen_session "$work"

sqlite3 -bail "$work/pages.db" <<'SQL'
CREATE TABLE pages (n INTEGER PRIMARY KEY, line TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO pages SELECT i, 'page ' || i || ' of the logo benchmark' FROM n;
SQL
# Noise compresses badly: a PNG of about 50 KB.
/usr/bin/convert -size 115x80 plasma:fractal -seed 7 "$work/logo.png"
report() { # page header objects
    cat <<XML
<report formatVersion="1">
  <tables><table name="P" location="pages" logOnServerName="pages.db"/></tables>
  <sections>
    <section kind="pageHeader" height="60">$1</section>
    <section kind="details" height="700"><field source="P.line" width="300" height="12"/></section>
  </sections>
</report>
XML
}
report '' >"$work/plain.rpt"
report '<picture file="logo.png" width="150" height="50"/>' >"$work/logo.rpt"

for name in plain logo; do
    /usr/bin/time -f '%M %U %S' -o "$work/$name.time" "$quillrun" -b -rn "[$work/$name.rpt]" -d EXPORT -ft PDF \
        -fn "[$work/$name.pdf]" >/dev/null 2>&1
done
qpdf --check "$work/logo.pdf" >/dev/null && echo "logo.pdf: qpdf --check clean"
logo=$(stat -c %s "$work/logo.png")
plain=$(stat -c %s "$work/plain.pdf")
with=$(stat -c %s "$work/logo.pdf")
echo "pages: $(pdfinfo "$work/logo.pdf" | awk '/^Pages:/ {print $2}'), logo $((logo / 1024)) KB," \
    "images in the file: $(pdfimages -list "$work/logo.pdf" | awk 'NR > 2 {print $11}' | sort -u | wc -l)"
echo "PDF without the logo $((plain / 1024)) KB, with it $((with / 1024)) KB:" \
    "$(((with - plain) / 1024)) KB more (goal: about one picture, not 2,000)"
for name in plain logo; do
    read -r kb user system <"$work/$name.time"
    echo "$name: peak $((kb / 1024)) MB, CPU $(awk "BEGIN {print $user + $system}") s"
done
