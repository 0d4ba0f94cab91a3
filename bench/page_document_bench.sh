#!/usr/bin/env bash
# Lays a grouped report ("Page N of M", group totals, six elements a record) out into a kept page
# document. First, at 100,000 records: when page 1 was available against the whole layout, also
# when every group's total is needed before the first page. Then, at 100,000 and 1,000,000
# records, what keeping the pages costs side by side: as laid out (a vector of Page, the form the
# page document kept before it went compact) and in the page document, each as peak memory minus
# that of the same layout keeping nothing, per element; with the seconds to read every page once,
# to search every page for a text that is not there and to paint every 20th page.
# Goals: page 1 within a tenth of the whole layout; the document under 50 MB at 100,000 records
# and under 300 MB at 1,000,000.
# Usage: bench/page_document_bench.sh [build folder]   (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" page_document_bench
bench=$build/bench/page_document_bench
bench_work_folder
offscreen_session "$work"

orders_db() { # records
    rm -f "$work/orders.db"
    sqlite3 -bail "$work/orders.db" "CREATE TABLE orders (id INTEGER, customer TEXT, day TEXT, amount REAL);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
        INSERT INTO orders SELECT i, 'Customer ' || (i % 500), date('2026-01-01', '+' || (i % 365) || ' days'),
            (i % 1000) * 1.25 FROM n;"
}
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

orders_db 100000
printf '%-44s %10s %10s %8s %8s %8s\n' "100,000 grouped records, kept pages" "page 1 s" "layout s" ratio pages "peak MB"
for report in orders header-totals; do
    read -r first whole pages _ peak _ < <("$bench" document "$work/$report.rpt")
    ratio=$(awk -v a="$first" -v b="$whole" 'BEGIN { printf "%.3f", a / b }')
    printf '%-44s %10s %10s %8s %8s %8s\n' "$report" "$first" "$whole" "$ratio" "$pages" "$((peak / 1024))"
done
echo "goal: page 1 within 0.1 of the whole layout"
echo

printf '%-10s %-9s %8s %9s %8s %8s %9s %8s %8s %8s %9s %9s\n' records "kept as" pages elements "peak MB" \
    "kept MB" "B/element" "layout s" "read s" "search s" "paint s" "text MB"
for records in 100000 1000000; do
    orders_db "$records"
    read -r _ _ _ _ floor _ < <("$bench" floor "$work/orders.rpt")
    for mode in pages document; do
        read -r _ whole pages elements peak search read paint utf8 utf16 < <("$bench" "$mode" "$work/orders.rpt")
        awk -v r="$records" -v m="$mode" -v p="$pages" -v e="$elements" -v peak="$peak" -v floor="$floor" \
            -v w="$whole" -v rd="$read" -v s="$search" -v pt="$paint" -v u8="$utf8" -v u16="$utf16" 'BEGIN {
            kept = (peak - floor) * 1024
            printf "%-10s %-9s %8d %9d %8.0f %8.1f %9.0f %8.2f %8.3f %8.3f %9.3f %9s\n", r, m, p, e, peak / 1024,
                kept / 1048576, kept / e, w, rd, s, pt, sprintf("%.1f/%.1f", u8 / 1048576, u16 / 1048576)
        }'
    done
done
echo "kept MB: peak minus the peak of the same layout keeping nothing; text MB: all texts as UTF-8/UTF-16"
echo "goals: the document under 50 MB at 100,000 records and under 300 MB at 1,000,000"
