#!/usr/bin/env bash
# Times a CSV export of 1,000,000 rows whose selection formula reads three parameters (a date range,
# several values, one number) against the same report with the values written into the formula,
# interleaved, RUNS times each (default 5). The outputs must be the same bytes. Prints both medians
# and their ratio. Goal: ratio within 1.05 (parameters become the formula's own values, so the
# database gets the same statement with the same bound values).
# Usage: bench/parameter_formula.sh [path/to/quillrun]  (default: builds build-release/quillrun)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
source bench/build.sh
bench_quillrun "${1:-}"
bench_work_folder

facts_db "$work/bench.db" 7
parameters='<parameters>
    <parameter name="Days" type="date" kind="range"><default>2020-01-01..2030-12-31</default></parameter>
    <parameter name="Labels" type="text" kind="several"><default>item 0</default></parameter>
    <parameter name="Least" type="number"><default>0</default></parameter>
  </parameters>'
report() { # formula, with or without parameters
    facts_report 'logOnServerName="bench.db"' "$parameters" "<selectionFormula>$1</selectionFormula>"
}
report '{F.day} in {?Days} and {F.label} in {?Labels} and {F.quantity} &gt;= {?Least}' >"$work/parameters.rpt"
report '{F.day} in #2020-01-01# to #2030-12-31# and {F.label} in ["item 0", "item 1", "item 2", "item 3", "item 4", "item 5", "item 6"] and {F.quantity} &gt;= 0' >"$work/written.rpt"
values=(-p Days=2020-01-01..2030-12-31 -p Least=0)
for i in 0 1 2 3 4 5 6; do values+=(-p "[Labels=item $i]"); done

: >"$work/p.times"
: >"$work/w.times"
for _ in $(seq "$runs"); do
    seconds "$quillrun" -b -rn "$work/parameters.rpt" -d EXPORT -ft CSV -fn "$work/p.csv" "${values[@]}" >>"$work/p.times"
    seconds "$quillrun" -b -rn "$work/written.rpt" -d EXPORT -ft CSV -fn "$work/w.csv" >>"$work/w.times"
done
[ "$(wc -l <"$work/p.csv")" -eq 1000001 ] || { echo "the parameter run wrote $(wc -l <"$work/p.csv") lines" >&2; exit 1; }
cmp -s "$work/p.csv" "$work/w.csv" || { echo "the two runs wrote different files" >&2; exit 1; }

p=$(median <"$work/p.times")
w=$(median <"$work/w.times")
printf 'rows: 1000000 x 5 columns, all selected, %d runs each\n' "$runs"
printf 'parameters            median %.3f s\n' "$p"
printf 'values written out    median %.3f s\n' "$w"
awk -v p="$p" -v w="$w" 'BEGIN { printf "ratio parameters/written out: %.3f (goal within 1.05)\n", p / w }'
