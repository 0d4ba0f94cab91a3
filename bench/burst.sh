#!/usr/bin/env bash
# Bursting, side by side in one run, on the example statement report over KEYS customers (default
# 10000) with three orders each:
#  1. one burst run writing a PDF per customer, against separate runs each with its own selection
#     formula (the way a user scripts it without -burst); the separate runs are timed on a sample of
#     SAMPLE customers (default 100) and scaled to KEYS;
#  2. one burst run mailing every statement to an SMTP server on 127.0.0.1 through one session,
#     against one run per message (each its own session), sampled the same way;
#  3. four shares started side by side against one worker, and the records one share reads.
# Peak memory is GNU time's maximum resident set size.
# Usage: bench/burst.sh [build folder]  (default: builds build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${KEYS:-10000}
sample=${SAMPLE:-100}
source bench/build.sh
bench_build "${1:-}" quillrun
bench_work_folder
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
offscreen_session "$work"
export XDG_DATA_HOME="$work/data" QUILLRUN_MAIL_PROFILES="$work/profiles"
quillrun=$build/quillrun

sqlite3 -bail "$work/sales.db" <examples/sales.sql
sqlite3 -bail "$work/sales.db" "
    DELETE FROM orders; DELETE FROM customers;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $keys)
    INSERT INTO customers SELECT i, 'Customer ' || i, 'City', 'Country' FROM n;
    INSERT INTO orders SELECT customer_id * 3 + k, customer_id, 1 + (customer_id + k) % 5, '2026-0' || (k + 1) || '-15', k + 1
        FROM customers, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2);
    ALTER TABLE customers ADD COLUMN email TEXT; UPDATE customers SET email = 'c' || customer_id || '@example.org';"
cp examples/sales-by-customer.rpt "$work/statement.rpt"
report=$work/statement.rpt

seconds() { # command... ; prints the wall time, leaves the peak memory in kB in $work/peak
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr"; exit 1; }
    end=$(date +%s.%N)
    awk "BEGIN { print $end - $start }"
}
# Separate runs for the first $sample customers, each from a report with its own selection formula.
separate() { # destination switches...
    local start end id
    start=$(date +%s.%N)
    for id in $(seq "$sample"); do
        sed "s|<groups>|<selectionFormula>{Customers.customer_id} = $id</selectionFormula><groups>|" "$report" \
            >"$work/one.rpt"
        "$quillrun" -b -rn "$work/one.rpt" "$@" -fn "$work/separate/statement-$id.pdf" -to1 "c$id@example.org" \
            >/dev/null 2>&1
    done
    end=$(date +%s.%N)
    awk "BEGIN { print ($end - $start) * $keys / $sample }"
}
ratio() { awk "BEGIN { printf \"%.1f\", $1 / $2 }"; }

echo "== $keys one-page statements as PDF files"
burst=$(seconds "$quillrun" -b -rn "$report" -d EXPORT -ft PDF -fn "$work/burst/statement-{Customers.customer_id}.pdf" \
    -burst '{Customers.customer_id}')
burst_peak=$(cat "$work/peak")
[ "$(ls "$work/burst" | wc -l)" -eq "$keys" ] || { echo "the burst wrote $(ls "$work/burst" | wc -l) files"; exit 1; }
sed "s|<groups>|<selectionFormula>{Customers.customer_id} = 1</selectionFormula><groups>|" "$report" >"$work/one.rpt"
one=$(seconds "$quillrun" -b -rn "$work/one.rpt" -d EXPORT -ft PDF -fn "$work/one.pdf")
separate_time=$(separate -d EXPORT -ft PDF)
echo "burst: ${burst}s, peak ${burst_peak} kB; one statement alone: peak $(cat "$work/peak") kB"
echo "separate runs: ${separate_time}s (scaled from $sample); burst $(ratio "$separate_time" "$burst")x faster"

echo "== $keys mailed statements"
mkdir -p "$work/received"
/usr/bin/python3 tests/support/smtp_server.py --folder "$work/received" --ready "$work/port" 2>/dev/null &
server=$!
for _ in $(seq 150); do [ -s "$work/port" ] && break; sleep 0.1; done
printf '[bench]\nsend = smtp\nserver = 127.0.0.1\nport = %s\nsecurity = plain\nfrom = bench@example.org\n' \
    "$(cat "$work/port")" >"$QUILLRUN_MAIL_PROFILES"
mailed=$(seconds "$quillrun" -b -rn "$report" -d EMAIL -ft PDF -e SMTP -ep bench -fn "$work/mailed/statement-{Customers.customer_id}.pdf" \
    -burst '{Customers.customer_id}' -to1 '{Customers.email}' -s '[Statement {Customers.customer_id}]' \
    -journal "$work/journal.db")
[ "$(ls "$work/received" | grep -c eml)" -eq "$keys" ] || { echo "the server got $(ls "$work/received" | grep -c eml)"; exit 1; }
mailed_peak=$(cat "$work/peak")
permessage=$(separate -d EMAIL -ft PDF -e SMTP -ep bench -s Statement)
echo "one session: ${mailed}s, peak ${mailed_peak} kB (journal included)"
echo "a session per message: ${permessage}s (scaled from $sample); one session $(ratio "$permessage" "$mailed")x faster"

echo "== 4 shares against one worker ($(nproc) cores)"
rm -rf "$work/burst"
start=$(date +%s.%N)
seq 0 3 | xargs -P 4 -I{} "$quillrun" -b -rn "$report" -d EXPORT -ft PDF \
    -fn "$work/shares/statement-{Customers.customer_id}.pdf" -burst '{Customers.customer_id}' -share {}/4 \
    -journal "$work/shares.db" 2>/dev/null
end=$(date +%s.%N)
shares=$(awk "BEGIN { print $end - $start }")
[ "$(ls "$work/shares" | wc -l)" -eq "$keys" ] || { echo "the shares wrote $(ls "$work/shares" | wc -l) files"; exit 1; }
echo "one worker: ${burst}s; 4 shares: ${shares}s; $(ratio "$burst" "$shares")x"
quarter=$(seconds "$quillrun" -b -rn "$report" -d EXPORT -ft PDF -fn "$work/quarter/statement-{Customers.customer_id}.pdf" \
    -burst '{Customers.customer_id}' -share 0/4)
echo "share 0/4 alone: ${quarter}s for $(ls "$work/quarter" | wc -l) documents, its query keeping \
$(sqlite3 "$work/sales.db" "select count(*) from orders where customer_id % 4 = 0") of $(sqlite3 "$work/sales.db" "select count(*) from orders") records"
# A text key's share is kept in the database too: MD5 of the key's text, its first 60 bits modulo N.
text_share=$(sqlite3 "$work/sales.db" "select c.name from orders o join customers c using (customer_id)" |
    /usr/bin/python3 -c '
import hashlib, sys
print(sum(int(hashlib.md5(line.rstrip("\n").encode()).hexdigest()[:15], 16) % 4 == 0 for line in sys.stdin))')
echo "share 0/4 by {Customers.name} keeps $text_share of $(sqlite3 "$work/sales.db" "select count(*) from orders") records in its query"
