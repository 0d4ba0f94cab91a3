#!/usr/bin/env bash
# Peak memory of the data exports of one record that holds one huge text (SIZE characters, default
# 200,000,000): every format should stream the value, staying near the size of the value itself and
# the database's own copy of it, never several copies of it.
# Usage: bench/huge_value.sh [build folder]   (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" quillrun
bench_work_folder
size=${SIZE:-200000000}

sqlite3 "$work/huge.db" "CREATE TABLE t (id INTEGER, body TEXT);
INSERT INTO t VALUES (1, printf('%.*c', $size, 'x'));"
cat >"$work/huge.rpt" <<'XML'
<report formatVersion="1">
  <tables><table name="T" location="t" logOnServerName="huge.db"/></tables>
  <sections><section kind="details"><field source="T.id"/><field source="T.body"/></section></sections>
</report>
XML

printf '%-8s %10s\n' format "peak MB"
for format in CSV TAB XML REC; do
    /usr/bin/time -v "$build/quillrun" -b -rn "[$work/huge.rpt]" -d EXPORT -ft $format -fn "[$work/out]" \
        2>"$work/time" >/dev/null || { cat "$work/time"; exit 1; }
    peak=$(awk -F': ' '/Maximum resident set size/ { print int($2 / 1024) }' "$work/time")
    printf '%-8s %10s\n' $format "$peak"
done
