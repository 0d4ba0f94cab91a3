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
