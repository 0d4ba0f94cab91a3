#!/usr/bin/env bash
# Times a CSV export of 1,000,000 rows x 5 columns: quillrun against `sqlite3 -csv` writing the same
# query, side by side, RUNS times each (default 5). Prints both medians, their ratio and quillrun's
# peak memory. Goal: ratio at most 1.5, peak memory under 100 MB.
# Usage: bench/csv_export.sh [path/to/quillrun]  (default: builds build-release/quillrun)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
quillrun=${1:-}
source bench/build.sh
if [ -z "$quillrun" ]; then
    bench_build "" quillrun
    quillrun=$build/quillrun
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sqlite3 "$work/bench.db" <<'SQL'
CREATE TABLE facts (id INTEGER PRIMARY KEY, label TEXT, amount REAL, day TEXT, quantity INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
INSERT INTO facts SELECT i, 'item ' || (i % 9973), i * 0.25, date('2020-01-01', '+' || (i % 2000) || ' days'), i % 97
FROM n;
SQL
cat >"$work/bench.rpt" <<'XML'
<report formatVersion="1">
  <tables><table name="F" location="facts" logOnServerName="bench.db"/></tables>
  <sections><section kind="details">
    <field source="F.id" heading="id"/><field source="F.label" heading="label"/>
    <field source="F.amount" heading="amount"/><field source="F.day" heading="day"/>
    <field source="F.quantity" heading="quantity"/>
  </section></sections>
</report>
XML
query='SELECT id, label, amount, day, quantity FROM facts'


: >"$work/q.times"
: >"$work/s.times"
for _ in $(seq "$runs"); do
    seconds "$quillrun" -b -rn "[$work/bench.rpt]" -d EXPORT -ft CSV -fn "[$work/q.csv]" >>"$work/q.times"
    seconds sh -c "sqlite3 -csv -header '$work/bench.db' '$query' >'$work/s.csv'" >>"$work/s.times"
done
[ "$(wc -l <"$work/q.csv")" -eq 1000001 ] || { echo "quillrun wrote $(wc -l <"$work/q.csv") lines" >&2; exit 1; }

/usr/bin/time -v "$quillrun" -b -rn "[$work/bench.rpt]" -d EXPORT -ft CSV -fn "[$work/q.csv]" 2>"$work/time.txt" >/dev/null
peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")

q=$(median <"$work/q.times")
s=$(median <"$work/s.times")
printf 'rows: 1000000 x 5 columns, %d runs each\n' "$runs"
printf 'quillrun CSV export  median %.3f s\n' "$q"
printf 'sqlite3 -csv         median %.3f s\n' "$s"
awk -v q="$q" -v s="$s" -v kb="$peak_kb" 'BEGIN {
    printf "ratio quillrun/sqlite3: %.2f (goal <= 1.5)\n", q / s
    printf "quillrun peak memory: %.1f MB (goal < 100 MB)\n", kb / 1024
}'
