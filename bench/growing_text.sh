#!/usr/bin/env bash
# Text that grows, side by side with the same report whose field does not grow:
#   comments   RECORDS records (default 20,000), each with a comment of about 300 characters that
#              wraps to five or so lines: CPU seconds and pages of a PDF export
#   huge       one record whose field holds 10 MB of text: pages (a growing object stops at 10,000
#              lines), peak memory and CPU seconds
# Usage: bench/growing_text.sh [build folder]   (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" quillrun
bench_work_folder
offscreen_session "$work"
records=${RECORDS:-20000}

sqlite3 -bail "$work/notes.db" <<SQL
CREATE TABLE comments (id INTEGER, body TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $records)
INSERT INTO comments SELECT i, 'Comment ' || i || ': ' || replace(printf('%.*c', 24, 'x'), 'x',
    'delivered late, ') || 'all paid.' FROM n;
CREATE TABLE huge (id INTEGER, body TEXT);
INSERT INTO huge VALUES (1, replace(printf('%.*c', 625000, 'x'), 'x', 'every line in full. '));
SQL
report() { # table canGrow
    cat <<XML
<report formatVersion="1">
  <tables><table name="T" location="$1" logOnServerName="notes.db"/></tables>
  <sections><section kind="details" height="14">
    <field source="T.id" width="50" height="12"/>
    <field source="T.body" x="60" width="300" height="12" canGrow="$2"/>
  </section></sections>
</report>
XML
}

printf '%-10s %-8s %8s %8s %8s\n' report grows pages "CPU s" "peak MB"
for table in comments huge; do
    for grows in false true; do
        report "$table" "$grows" >"$work/report.rpt"
        /usr/bin/time -v "$build/quillrun" -b -rn "[$work/report.rpt]" -d EXPORT -ft PDF -fn "[$work/out.pdf]" \
            >/dev/null 2>"$work/time" || { cat "$work/time"; exit 1; }
        cpu=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.2f", u + s}' "$work/time")
        peak=$(awk -F': ' '/Maximum resident set size/ { print int($2 / 1024) }' "$work/time")
        pages=$(pdfinfo "$work/out.pdf" | awk '/^Pages:/ {print $2}')
        printf '%-10s %-8s %8s %8s %8s\n' "$table" "$grows" "$pages" "$cpu" "$peak"
    done
done
