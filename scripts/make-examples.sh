#!/usr/bin/env bash
# Builds the example databases from their SQL text: examples/NAME.sql gives NAME.db in the folder
# given (examples/ by default). A file may take in another with ".read examples/OTHER.sql"; a change
# to that one rebuilds it too.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-examples}
mkdir -p "$out"
for sql in examples/*.sql; do
    name=${sql#examples/}
    db="$out/${name%.sql}.db"
    stale=$([ ! -f "$db" ] || [ "$sql" -nt "$db" ] && echo yes || true)
    for included in $(sed -n 's/^\.read //p' "$sql"); do
        [ "$included" -nt "$db" ] && stale=yes
    done
    if [ -n "$stale" ]; then
        rm -f "$db.tmp"
        sqlite3 -bail "$db.tmp" < "$sql"
        mv "$db.tmp" "$db"
    fi
done
