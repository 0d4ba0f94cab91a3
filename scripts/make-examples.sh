#!/usr/bin/env bash
# Builds the example databases from their SQL text: examples/NAME.sql gives examples/NAME.db.
set -euo pipefail
cd "$(dirname "$0")/.."
for sql in examples/*.sql; do
    db="${sql%.sql}.db"
    if [ ! -f "$db" ] || [ "$sql" -nt "$db" ]; then
        rm -f "$db.tmp"
        sqlite3 -bail "$db.tmp" < "$sql"
        mv "$db.tmp" "$db"
    fi
done
