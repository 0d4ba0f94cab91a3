#!/usr/bin/env bash
# Builds the example databases from their SQL text: examples/NAME.sql gives examples/NAME.db.
# A file may take in another with ".read examples/OTHER.sql"; a change to that one rebuilds it too.
set -euo pipefail
cd "$(dirname "$0")/.."
for sql in examples/*.sql; do
    db="${sql%.sql}.db"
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
