#!/usr/bin/env bash
# Peak memory of the data exports of one record that holds one huge text (SIZE characters, default
# 200,000,000): every format should stream the value, staying near the size of the value itself and
# the database's own copy of it, never several copies of it.
# Usage: bench/huge_value.sh [path/to/quillrun]  (default: builds build-release/quillrun)
set -euo pipefail
cd "$(dirname "$0")/.."
size=${SIZE:-200000000}
quillrun=${1:-}
if [ -z "$quillrun" ]; then
    source bench/build.sh
    bench_build "" quillrun
    quillrun=$build/quillrun
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
    /usr/bin/time -v "$quillrun" -b -rn "[$work/huge.rpt]" -d EXPORT -ft $format -fn "[$work/out]" \
        2>"$work/time" >/dev/null || { cat "$work/time"; exit 1; }
    peak=$(awk -F': ' '/Maximum resident set size/ { print int($2 / 1024) }' "$work/time")
    printf '%-8s %10s\n' $format "$peak"
done
