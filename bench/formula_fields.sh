#!/usr/bin/env bash
# Times a PDF export of 100,000 records that shows two formula fields and colours one field by a
# formula against the same report showing two plain fields, interleaved, RUNS times each (default
# 5). Prints the median CPU seconds (user + system) of both and their ratio. Goal: ratio within 1.25
# (formulas are read once per run and computed once per record).
# Usage: bench/formula_fields.sh [path/to/quillrun]  (default: builds build-release/quillrun)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
source bench/build.sh
bench_quillrun "${1:-}"
bench_work_folder
offscreen_session "$work"

facts_db "$work/bench.db" 7
report() { # formulas, the two fields shown, the amount's attributes
    cat <<XML
<report formatVersion="1">
  <tables><table name="F" location="facts" logOnServerName="bench.db"/></tables>
  $1
  <selectionFormula>{F.id} &lt;= 100000</selectionFormula>
  <sections><section kind="details" height="12">
    <field source="F.id" x="0" width="60" height="10"/>
    <field source="F.label" x="60" width="80" height="10"/>
    <field source="F.amount" x="140" width="80" height="10" format="#,##0.00" $3/>
    <field source="F.day" x="220" width="70" height="10"/>
    $2
  </section></sections>
</report>
XML
}
report '' '<field source="F.quantity" x="290" width="60" height="10"/>
    <field source="F.label" x="350" width="80" height="10"/>' '' >"$work/plain.rpt"
report '<formulas><formula name="Value">{F.amount} * {F.quantity}</formula>
    <formula name="Tag">UpperCase({F.label}) &amp; " #" &amp; ToText({F.quantity})</formula></formulas>' \
    '<field source="@Value" x="290" width="60" height="10" format="#,##0.00"/>
    <field source="@Tag" x="350" width="80" height="10"/>' \
    "colorFormula=\"if {F.quantity} &gt; 50 then Color('red')\"" >"$work/formulas.rpt"

cpu_seconds() { # command...
    local TIMEFORMAT='%3U %3S' measured
    measured=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk -v t="$measured" 'BEGIN { split(t, p, " "); print p[1] + p[2] }'
}
: >"$work/plain.times"
: >"$work/formulas.times"
for _ in $(seq "$runs"); do
    cpu_seconds "$quillrun" -b -rn "$work/plain.rpt" -d EXPORT -ft PDF -fn "$work/plain.pdf" >>"$work/plain.times"
    cpu_seconds "$quillrun" -b -rn "$work/formulas.rpt" -d EXPORT -ft PDF -fn "$work/formulas.pdf" >>"$work/formulas.times"
done
for file in plain formulas; do
    [ -s "$work/$file.pdf" ] || { echo "the $file run wrote no PDF" >&2; exit 1; }
done

p=$(median <"$work/plain.times")
f=$(median <"$work/formulas.times")
printf 'records: 100000, PDF, %d runs each, CPU seconds\n' "$runs"
printf 'plain fields                          median %.3f s\n' "$p"
printf 'two formula fields, a colour formula  median %.3f s\n' "$f"
awk -v p="$p" -v f="$f" 'BEGIN { printf "ratio formulas/plain: %.3f (goal within 1.25)\n", f / p }'
