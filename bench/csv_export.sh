#!/usr/bin/env bash
# Times a CSV export of 1,000,000 rows x 5 columns: quillrun against `sqlite3 -csv` writing the same
# query, side by side, RUNS times each (default 5). Prints both medians, their ratio and quillrun's
# peak memory. Goal: ratio at most 1.5, peak memory under 100 MB.
# Usage: bench/csv_export.sh [path/to/quillrun]  (default: builds build-release/quillrun)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
source bench/build.sh
bench_quillrun "${1:-}"
bench_work_folder

facts_db "$work/bench.db" 9973
facts_report 'logOnServerName="bench.db"' >"$work/bench.rpt"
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
