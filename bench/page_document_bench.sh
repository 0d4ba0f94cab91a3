#!/usr/bin/env bash
# Lays a grouped report of 100,000 records out into a kept page document (two passes: the report
# shows "Page N of M" and group totals in its headers) and shows, side by side, when page 1 was
# available and how long the whole layout took, with the peak memory of holding every page.
# Goals: page 1 within a tenth of the whole layout; peak under 150 MB.
# Usage: bench/page_document_bench.sh [build folder]   (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
if [ -z "${1:-}" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target page_document_bench >/dev/null
bench=$(realpath "$build")/bench/page_document_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/xdg" QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$work/xdg"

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
      <summary function="sum" source="O.amount" x="380" width="120" height="12" align="right" format="#,##0.00"/>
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

read -r first whole pages peak_mb < <("$bench" "$work/orders.rpt")
printf '%-40s %10s\n' "100,000 grouped records, kept pages" seconds
printf '%-40s %10s\n' "page 1 available" "$first"
printf '%-40s %10s\n' "whole layout ($pages pages)" "$whole"
awk -v a="$first" -v b="$whole" 'BEGIN { printf "page 1 after %.4f of the whole layout (goal: at most 0.1)\n", a / b }'
echo "peak memory holding every page: $peak_mb MB (goal: at most 150 MB)"
