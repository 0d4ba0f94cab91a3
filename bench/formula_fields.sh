#!/usr/bin/env bash
# Times a PDF export of 100,000 records that shows two formula fields and colours one field by a
# formula against reports showing plain fields, interleaved, RUNS times each (default 5). Prints the
# median CPU seconds (user + system) of each and the ratios. Goal: within 1.25 of the same report
# with plain fields (formulas are read once per run and computed once per record).
# The plain report prints shorter texts, unformatted and in one colour, so part of that ratio is the
# output's own cost. Two more reports print exactly what the formula report prints, the two values
# stored in a table of their own: in one colour (the same report with plain fields, the ratio the goal
# is for: formula fields and the colour formula together) and with the same colour formula (the
# formula fields alone).
# Usage: bench/formula_fields.sh [path/to/quillrun]  (default: builds build-release/quillrun)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
source bench/build.sh
bench_quillrun "${1:-}"
bench_work_folder
offscreen_session "$work"

facts_db "$work/bench.db" 7
sqlite3 -bail "$work/bench.db" "CREATE TABLE facts_shown (id INTEGER PRIMARY KEY, label TEXT,
    amount REAL, day TEXT, quantity INTEGER, value REAL, tag TEXT);
    INSERT INTO facts_shown SELECT *, amount * quantity, upper(label) || ' #' || quantity FROM facts"
colour="colorFormula=\"if {F.quantity} &gt; 50 then Color('red')\""
report() { # formulas, the two fields shown, the amount's attributes, the table
    cat <<XML
<report formatVersion="1">
  <tables><table name="F" location="${4:-facts}" logOnServerName="bench.db"/></tables>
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
    <field source="@Tag" x="350" width="80" height="10"/>' "$colour" >"$work/formulas.rpt"
report '' '<field source="F.value" x="290" width="60" height="10" format="#,##0.00"/>
    <field source="F.tag" x="350" width="80" height="10"/>' "$colour" facts_shown >"$work/same.rpt"
sed "s/ $colour//" "$work/same.rpt" >"$work/fields.rpt"

cpu_seconds() { # command...
    local TIMEFORMAT='%3U %3S' measured
    measured=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk -v t="$measured" 'BEGIN { split(t, p, " "); print p[1] + p[2] }'
}
reports="plain formulas same fields"
for file in $reports; do : >"$work/$file.times"; done
for _ in $(seq "$runs"); do
    for file in $reports; do
        cpu_seconds "$quillrun" -b -rn "$work/$file.rpt" -d EXPORT -ft PDF -fn "$work/$file.pdf" >>"$work/$file.times"
    done
done
for file in $reports; do
    [ -s "$work/$file.pdf" ] || { echo "the $file run wrote no PDF" >&2; exit 1; }
done
for file in same fields; do
    cmp -s <(pdftotext "$work/formulas.pdf" -) <(pdftotext "$work/$file.pdf" -) ||
        { echo "the $file report from stored values should print what the formula report prints" >&2; exit 1; }
done

p=$(median <"$work/plain.times")
f=$(median <"$work/formulas.times")
s=$(median <"$work/same.times")
v=$(median <"$work/fields.times")
printf 'records: 100000, PDF, %d runs each, CPU seconds\n' "$runs"
printf 'plain fields, shorter texts                      median %.3f s\n' "$p"
printf 'two formula fields, a colour formula             median %.3f s\n' "$f"
printf 'the same texts stored, the colour formula        median %.3f s\n' "$s"
printf 'the same texts stored, one colour                median %.3f s\n' "$v"
awk -v v="$v" -v f="$f" 'BEGIN { printf "ratio formulas/the same report with plain fields: %.3f (goal within 1.25)\n", f / v }'
awk -v s="$s" -v f="$f" 'BEGIN { printf "ratio formulas/same texts and colour formula: %.3f\n", f / s }'
awk -v p="$p" -v f="$f" 'BEGIN { printf "ratio formulas/plain fields with shorter texts: %.3f\n", f / p }'
