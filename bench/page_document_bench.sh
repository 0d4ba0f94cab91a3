#!/usr/bin/env bash
# Lays a grouped report of 100,000 records ("Page N of M", group totals) out into a kept page
# document and shows, side by side, when page 1 was available and how long the whole layout took,
# with the peak memory of holding every page.
# Goals: page 1 within a tenth of the whole layout; peak under 150 MB.
# Usage: bench/page_document_bench.sh [build folder]   (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" page_document_bench
bench=$build/bench/page_document_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
offscreen_session "$work"

sqlite3 -bail "$work/orders.db" "CREATE TABLE orders (id INTEGER, customer TEXT, day TEXT, amount REAL);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
    INSERT INTO orders SELECT i, 'Customer ' || (i % 500), date('2026-01-01', '+' || (i % 365) || ' days'),
        (i % 1000) * 1.25 FROM n;"
cat >"$work/orders.rpt" <<'XML'
<report formatVersion="1">
  <summary><title>Orders by customer</title></summary>
  <tables><table name="O" location="orders" logOnServerName="orders.db"/></tables>
  <sort><field name="O.id"/></sort>
  <groups><group field="O.customer"/></groups>
  <sections>
    <section kind="pageHeader" height="24">
      <text width="200" height="14" bold="true">Orders by customer</text>
      <special kind="pageNofM" x="380" width="120" height="12" align="right"/>
    </section>
    <section kind="groupHeader" group="1" height="18">
      <field source="O.customer" width="200" height="14" bold="true"/>
    </section>
    <section kind="details" height="14">
      <field source="O.id" width="60" height="12" format="#,##0"/>
      <field source="O.day" x="70" width="100" height="12"/>
      <field source="O.amount" x="380" width="120" height="12" align="right" format="#,##0.00"/>
    </section>
    <section kind="groupFooter" group="1" height="18">
      <text x="70" width="100" height="12">Total</text>
      <summary function="sum" source="O.amount" x="380" width="120" height="12" align="right" format="#,##0.00"/>
    </section>
  </sections>
</report>
XML

# The same report with each group's total in its header too, which needs the totals before the
# first page: a first pass reads every record for them.
sed 's|<field source="O.customer" width="200" height="14" bold="true"/>|&<summary function="sum" source="O.amount" x="380" width="120" height="12" align="right" format="#,##0.00"/>|' \
    "$work/orders.rpt" >"$work/header-totals.rpt"

printf '%-44s %10s %10s %8s %8s %8s\n' "100,000 grouped records, kept pages" "page 1 s" "layout s" ratio pages "peak MB"
for report in orders header-totals; do
    read -r first whole pages peak_mb < <("$bench" "$work/$report.rpt")
    ratio=$(awk -v a="$first" -v b="$whole" 'BEGIN { printf "%.3f", a / b }')
    printf '%-44s %10s %10s %8s %8s %8s\n' "$report" "$first" "$whole" "$ratio" "$pages" "$peak_mb"
done
echo "goals: page 1 within 0.1 of the whole layout; peak under 150 MB"
