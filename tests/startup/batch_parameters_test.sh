#!/usr/bin/env bash
# Report parameters in the batch mode, on the example that takes a date range, a list and a number:
# a run with values gives the bytes of the same report with the values written into its formula;
# every refusal ends with 64 and one line naming the parameter, before anything is written; a
# CRYSTAL export keeps the values.
set -uo pipefail
source "$(dirname "$0")/../support/end_to_end.sh"

copy_sales_example
report="$work/sales-parameters.rpt"
cp "$source_dir/examples/sales-parameters.rpt" "$report"

run() { # output, switches...
    local out=$1
    shift
    rm -f "$out"
    "$quillrun" -b -d EXPORT -ft CSV -fn "$out" "$@" 2>"$work/err"
}

# The same formula written out by hand, with the values the switches give.
sed -e 's|{Customers.country} in {?Countries}|{Customers.country} in ["Germany", "United Kingdom"]|' \
    -e 's|{Orders.order_date} in {?Period}|{Orders.order_date} in #2026-03-01# to #2026-05-31#|' \
    -e 's|{?MaxQuantity}|4|' "$report" >"$work/written-out.rpt"
grep -q '{?' "$work/written-out.rpt" && grep '<selectionFormula>' "$work/written-out.rpt" | grep -q '{?' &&
    fail "the written-out formula still reads a parameter"
run "$work/expected.csv" -rn "$work/written-out.rpt" || fail "the written-out report: $(cat "$work/err")"
run "$work/given.csv" -rn "$report" -p Period=2026-03-01..2026-05-31 -p Countries=Germany \
    -p '[Countries=United Kingdom]' -p maxquantity=4 || fail "the run with values: $(cat "$work/err")"
cmp -s "$work/given.csv" "$work/expected.csv" || fail "parameters select other records than the written-out formula"
[ "$(wc -l <"$work/given.csv")" -gt 2 ] || fail "the comparison shows little: $(cat "$work/given.csv")"

# Defaults: last month, Austria and Germany, at most 10.
run "$work/defaults.csv" -rn "$report" || fail "the run with defaults: $(cat "$work/err")"

while IFS='|' read -r switch expected; do
    # shellcheck disable=SC2086 # the cases hold whole switches
    run "$work/refused.csv" -rn "$report" $switch
    status=$?
    [ "$status" -eq 64 ] || fail "$switch: exit $status, expected 64"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$switch: not one line: $(cat "$work/err")"
    grep -qF -- "$expected" "$work/err" || fail "$switch: expected '$expected' in: $(cat "$work/err")"
    [ -e "$work/refused.csv" ] && fail "$switch: a file was written"
done <<'CASES'
-p Nobody=1|the report has no parameter "Nobody" (it has Period, Countries, MaxQuantity)
-p MaxQuantity=many|parameter "MaxQuantity" expects a number, not "many"
-p MaxQuantity=0|parameter "MaxQuantity" expects a number from 1 to 1000, not "0"
-p Countries=France|parameter "Countries" expects one of Austria, Germany, Norway, Sweden, United Kingdom (UK), not "France"
-p Period=2026-02-30..2026-03-01|parameter "Period" expects a date yyyy-mm-dd
-p Period=2026-03-01|parameter "Period" expects a range written FROM..TO
-p MaxQuantity=1 -p MaxQuantity=2|parameter "MaxQuantity" takes one value, not 2
-p Period|parameter value "Period" is not written NAME=VALUE (-p)
CASES

# A required parameter without a default.
sed 's|<default>startOfLastMonth..endOfLastMonth</default>||' "$report" >"$work/required.rpt"
run "$work/refused.csv" -rn "$work/required.rpt"
[ $? -eq 64 ] || fail "a missing required value was not refused with 64"
grep -qF 'parameter "Period" needs a value: a range written FROM..TO' "$work/err" ||
    fail "the missing value: $(cat "$work/err")"

# Values that would change SQL if spliced in select nothing and harm nothing.
for value in "x' OR '1'='1" '100%' 'a"; DROP TABLE orders; --'; do
    sed 's|<value>Austria</value>||; s|<value>Germany</value>||; s|<value>Norway</value>||; s|<value>Sweden</value>||; s|<value label="UK">United Kingdom</value>||; s|<default>Austria</default>||; s|<default>Germany</default>||' \
        "$report" >"$work/open.rpt"
    run "$work/open.csv" -rn "$work/open.rpt" -p "Countries=$value" -p Period=2026-01-01..2026-12-31 ||
        fail "$value: $(cat "$work/err")"
    [ "$(wc -l <"$work/open.csv")" -eq 1 ] || fail "$value selected records"
done
[ "$(sqlite3 "$work/sales.db" 'SELECT count(*) FROM orders')" -eq 360 ] || fail "the orders table changed"

# A CRYSTAL export keeps the values it was run with.
rm -f "$work/saved.rpt"
"$quillrun" -b -rn "$report" -d EXPORT -ft CRYSTAL -fn "$work/saved.rpt" -p Period=2026-03-01..2026-05-31 \
    -p Countries=Sweden 2>"$work/err" || fail "the CRYSTAL export: $(cat "$work/err")"
"$quillrun" --describe "$work/saved.rpt" >"$work/described" 2>"$work/err"
grep -qxF '    Saved values: 2026-03-01..2026-05-31' "$work/described" || fail "saved range: $(cat "$work/described")"
grep -qxF '    Saved values: Sweden' "$work/described" || fail "saved list value: $(cat "$work/described")"

finish batch_parameters
