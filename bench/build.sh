# Sourced by the benchmarks, from the top of the source tree.

# Builds the targets and sets $build to the tree's absolute path. With no folder given, configures
# a Release tree in build-release first.
bench_build() { # folder-or-empty target...
    local folder=$1
    shift
    if [ -z "$folder" ]; then
        folder=build-release
        cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF >/dev/null
    fi
    cmake --build "$folder" -j"$(nproc)" --target "$@" >/dev/null
    build=$(realpath "$folder")
}

# Sets $quillrun to the program given, or builds build-release/quillrun.
bench_quillrun() { # path-or-empty
    quillrun=$1
    if [ -z "$quillrun" ]; then
        bench_build "" quillrun
        quillrun=$build/quillrun
    fi
}

# Writes 1,000,000 rows x 5 columns into the table `facts` of a new SQLite file.
facts_db() { # file label-count
    sqlite3 -bail "$1" <<SQL
CREATE TABLE facts (id INTEGER PRIMARY KEY, label TEXT, amount REAL, day TEXT, quantity INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
INSERT INTO facts SELECT i, 'item ' || (i % $2), i * 0.25, date('2020-01-01', '+' || (i % 2000) || ' days'), i % 97
FROM n;
SQL
}

# A report of every column of `facts`, one details line a row.
facts_report() { # table-attributes [elements before the tables] [elements after them]
    cat <<XML
<report formatVersion="1">
  ${2:-}
  <tables><table name="F" location="facts" $1/></tables>
  ${3:-}
  <sections><section kind="details">
    <field source="F.id" heading="id"/><field source="F.label" heading="label"/>
    <field source="F.amount" heading="amount"/><field source="F.day" heading="day"/>
    <field source="F.quantity" heading="quantity"/>
  </section></sections>
</report>
XML
}

# Lets Qt programs run without a display, with a private runtime folder inside the work folder.
offscreen_session() { # work folder
    mkdir -m 700 "$1/xdg"
    export XDG_RUNTIME_DIR="$1/xdg" QT_QPA_PLATFORM=offscreen
}

# Sets $work to a new folder removed when the benchmark ends.
bench_work_folder() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

# Runs the command with its output thrown away and prints the seconds it took.
seconds() { # command...
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The example sales database with `records` generated orders.
sales_db() { # records file
    rm -f "$2"
    sqlite3 -bail "$2" <examples/sales.sql
    sqlite3 -bail "$2" "DELETE FROM orders;
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
        INSERT INTO orders SELECT i, 1 + (i * 7) % 30, 1 + (i * 5) % 12,
            date('2026-01-01', '+' || (i % 365) || ' days'), 1 + i % 9 FROM n;"
}

# The grouped report of `records` orders ("Page N of M", group totals) the viewer benchmarks open:
# orders.rpt reads orders.db, where SQLite must sort before the first record; indexed.rpt reads
# indexed.db, which has an index on the report's order.
orders_reports() { # folder records
    local work=$1 records=$2 data
    sqlite3 -bail "$work/orders.db" "CREATE TABLE orders (id INTEGER, region TEXT, customer TEXT, product TEXT, amount REAL);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $records)
        INSERT INTO orders SELECT i, 'Region ' || (i % 12), 'Customer ' || (i * 7 % 5000), 'Product ' || (i % 300),
            (i % 1000) * 1.25 FROM n;"
    cp "$work/orders.db" "$work/indexed.db"
    sqlite3 -bail "$work/indexed.db" "CREATE INDEX orders_by_region ON orders (region, id);"
    for data in orders indexed; do
        cat >"$work/$data.rpt" <<XML
<report formatVersion="1">
  <summary><title>Orders by region</title></summary>
  <tables><table name="Orders" location="orders" logOnServerName="$data.db"/></tables>
  <sort><field name="Orders.region"/><field name="Orders.id"/></sort>
  <groups><group field="Orders.region"/></groups>
  <page paper="A4" orientation="portrait"/>
  <sections>
    <section kind="pageHeader" height="20">
      <text width="60" height="14" bold="true">Order</text>
      <text x="60" width="150" height="14" bold="true">Customer</text>
      <text x="210" width="150" height="14" bold="true">Product</text>
      <text x="400" width="80" height="14" bold="true" align="right">Amount</text></section>
    <section kind="groupHeader" group="1" height="20">
      <field source="Orders.region" width="200" height="14" bold="true"/></section>
    <section kind="details" height="14">
      <field source="Orders.id" width="60" height="12"/>
      <field source="Orders.customer" x="60" width="150" height="12"/>
      <field source="Orders.product" x="210" width="150" height="12"/>
      <field source="Orders.amount" x="400" width="80" height="12" align="right" format="#,##0.00"/></section>
    <section kind="groupFooter" group="1" height="20">
      <summary function="sum" source="Orders.amount" x="400" width="80" height="12" align="right"
               format="#,##0.00"/></section>
    <section kind="pageFooter" height="20">
      <special kind="pageNofM" x="400" y="4" width="120" height="12" align="right"/></section>
  </sections></report>
XML
    done
}
