#!/usr/bin/env bash
# Times a CSV export of 1,000,000 rows x 5 columns from PostgreSQL, side by side, RUNS times each
# (default 5): quillrun through ODBC, `psql \copy`, and bare_odbc_loop (BareOdbcLoop.cpp: SQLFetch and
# SQLGetData as text through the same driver with quillrun's driver options). Prints the medians of
# wall and CPU (user+sys) seconds, the server's CPU seconds and peak memory, and checks that quillrun
# writes byte for byte the CSV it writes from the same rows in a SQLite file. On a busy machine wall
# times stretch with every other process; client plus server CPU is the steadier comparison.
# Goals: quillrun CPU at most 1.3 x the bare loop's, wall at most 3 x psql's, peak memory under 60 MB.
# Needs root: it starts a throwaway PostgreSQL cluster (tests/platform/reportrt/sources/with_sources.sh).
# Usage: bench/odbc_export.sh [build folder]  (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
if [ -z "${QUILLRUN_BENCH_BUILD:-}" ]; then
    bench_build "${1:-}" quillrun bare_odbc_loop
    QUILLRUN_BENCH_BUILD=$build QUILLRUN_SOURCES_TIMEOUT=3600 \
        exec tests/platform/reportrt/sources/with_sources.sh "$0"
fi
[ -n "${QUILLRUN_TEST_PG_PORT:-}" ] || { echo "odbc_export: no PostgreSQL cluster (run as root)" >&2; exit 77; }
runs=${RUNS:-5}
quillrun=$QUILLRUN_BENCH_BUILD/quillrun
bare=$QUILLRUN_BENCH_BUILD/bench/bare_odbc_loop
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PGPASSWORD=$QUILLRUN_TEST_PG_PASSWORD
pg=(psql -q -X -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$QUILLRUN_TEST_PG_PORT" -U "$QUILLRUN_TEST_PG_USER" -d shop)

"${pg[@]}" <<'SQL'
CREATE TABLE facts (id integer PRIMARY KEY, label text, amount numeric(12, 2), day date, quantity integer);
INSERT INTO facts SELECT i, 'Größe ' || (i % 9973), i * 0.25, date '2020-01-01' + i % 2000, i % 97
FROM generate_series(1, 1000000) AS i;
VACUUM ANALYZE facts;
SQL
# The same rows in SQLite, the decimals as text (SQLite keeps no exact decimals otherwise).
"${pg[@]}" -c "\\copy facts TO '$work/facts.csv' WITH (FORMAT csv)"
sqlite3 -bail "$work/facts.db" <<SQL
CREATE TABLE facts (id INTEGER PRIMARY KEY, label TEXT, amount TEXT, day TEXT, quantity INTEGER);
.import --csv $work/facts.csv facts
SQL

facts_report 'dllName="odbc" logOnServerName="QuillrunPostgres" logOnDatabaseName="shop"' >"$work/pg.rpt"
facts_report "logOnServerName=\"$work/facts.db\"" >"$work/sqlite.rpt"
query='SELECT id, label, amount, day, quantity FROM facts'
password=${QUILLRUN_TEST_PG_PASSWORD//\}/\}\}}
# The options quillrun adds to every ODBC connection (platform/reportrt/data/OdbcConnectionString.cpp).
driver_options="DSN=QuillrunPostgres;Database=shop;UID=$QUILLRUN_TEST_PG_USER;PWD={$password}"
driver_options+=";StepAPI=1;NoCreat=1;UseDeclareFetch=1;Fetch=10000"

# CPU clock ticks of the server: its own and those of the finished sessions it has collected.
server_ticks() { awk '{ print $14 + $15 + $16 + $17 }' "/proc/$QUILLRUN_TEST_PG_PID/stat"; }
measure() { # name command... ; appends "wall cpu peak-kB server-cpu" to $work/name
    local name=$1 before
    shift
    before=$(server_ticks)
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
        { echo "failed: $* ($(tail -3 "$work/stderr"))" >&2; exit 1; }
    sleep 0.5 # until the server has collected the session
    awk -v server=$(($(server_ticks) - before)) -v hz="$(getconf CLK_TCK)" \
        '{ printf "%s %.2f %s %.2f\n", $1, $2 + $3, $4, server / hz }' "$work/time" >>"$work/$name"
}
median() { # file column
    awk -v c="$2" '{ print $c }' "$1" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

load=$(cut -d' ' -f1-3 /proc/loadavg)
for _ in $(seq "$runs"); do
    measure quillrun "$quillrun" -b -rn "[$work/pg.rpt]" -d EXPORT -ft CSV -fn "[$work/quillrun.csv]" \
        -dc ODBC -u "$QUILLRUN_TEST_PG_USER" -pw "$QUILLRUN_TEST_PG_PASSWORD"
    measure psql "${pg[@]}" -c "\\copy ($query) TO '$work/psql.csv' WITH (FORMAT csv, HEADER)"
    measure bare "$bare" "$driver_options" "$query" "$work/bare.csv"
done
measure sqlite "$quillrun" -b -rn "[$work/sqlite.rpt]" -d EXPORT -ft CSV -fn "[$work/sqlite.csv]"
[ "$(wc -l <"$work/quillrun.csv")" -eq 1000001 ] ||
    { echo "quillrun wrote $(wc -l <"$work/quillrun.csv") lines" >&2; exit 1; }
cmp -s "$work/quillrun.csv" "$work/sqlite.csv" && same=yes || same=NO

printf '1,000,000 rows x 5 columns from PostgreSQL to CSV, %d runs each, medians; load average %s at start\n' \
    "$runs" "$load"
printf '%-30s %8s %8s %12s %9s\n' "" "wall s" "CPU s" "server CPU s" "peak MB"
row() { # label name
    printf '%-30s %8.2f %8.2f %12.2f %9.1f\n' "$1" "$(median "$work/$2" 1)" "$(median "$work/$2" 2)" \
        "$(median "$work/$2" 4)" "$(awk -v kb="$(median "$work/$2" 3)" 'BEGIN { print kb / 1024 }')"
}
row "quillrun through ODBC" quillrun
row "bare ODBC loop (SQLGetData)" bare
row "psql \\copy" psql
row "quillrun from SQLite (1 run)" sqlite
awk -v q="$(median "$work/quillrun" 2)" -v b="$(median "$work/bare" 2)" -v qw="$(median "$work/quillrun" 1)" \
    -v pw="$(median "$work/psql" 1)" -v kb="$(median "$work/quillrun" 3)" \
    -v qs="$(median "$work/quillrun" 4)" -v p="$(median "$work/psql" 2)" -v ps="$(median "$work/psql" 4)" 'BEGIN {
    printf "quillrun CPU / bare loop CPU: %.2f (goal <= 1.3)\n", q / b
    printf "quillrun wall / psql wall: %.2f (goal <= 3)\n", qw / pw
    printf "client plus server CPU, quillrun / psql: %.2f\n", (q + qs) / (p + ps)
    printf "quillrun peak memory: %.1f MB (goal < 60 MB)\n", kb / 1024
}'
echo "quillrun's CSV identical to its SQLite export of the same rows: $same"
