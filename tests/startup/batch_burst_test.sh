#!/usr/bin/env bash
# Bursting end to end: the real program splits the example report by customer into one document
# each, read back with pdftotext; the faults that must refuse a burst before anything is written.
set -uo pipefail
source "$(dirname "$0")/../support/end_to_end.sh"

copy_sales_example
cp "$source_dir/examples/sales-by-customer.rpt" "$work/"
report="$work/sales-by-customer.rpt"
sqlite3 "$work/sales.db" "ALTER TABLE customers ADD COLUMN email TEXT; UPDATE customers SET email = 'c' || customer_id || '@example.org';
    ALTER TABLE customers ADD COLUMN region TEXT; UPDATE customers SET region = 'r' || (customer_id % 3) WHERE customer_id > 1;" ||
    exit 1

run() { # expected-status description switches...
    local expected=$1 what=$2
    shift 2
    "$quillrun" -b -rn "$report" -ft PDF "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$what: exit $status, expected $expected ($(grep quillrun: "$work/stderr"))"
}

run 0 "burst by customer" -d EXPORT -fn "$work/out/statement-{Customers.customer_id}.pdf" -burst '{Customers.customer_id}'
customers=$(sqlite3 "$work/sales.db" "select count(distinct customer_id) from orders")
[ "$(ls "$work/out" | wc -l)" -eq "$customers" ] || fail "one file per customer: $(ls "$work/out" | wc -l) of $customers"
for id in $(sqlite3 "$work/sales.db" "select distinct customer_id from orders"); do
    text=$(pdftotext -layout "$work/out/statement-$id.pdf" -)
    name=$(sqlite3 "$work/sales.db" "select name from customers where customer_id = $id")
    orders=$(sqlite3 "$work/sales.db" "select count(*) from orders where customer_id = $id")
    others=$(sqlite3 "$work/sales.db" "select name from customers where customer_id <> $id and customer_id in (select customer_id from orders)")
    grep -qF "$name" <<<"$text" || fail "statement $id lacks its customer $name"
    while read -r other; do
        ! grep -qF "$other" <<<"$text" || fail "statement $id shows another customer, $other"
    done <<<"$others"
    grep -q "Page 1 of 1" <<<"$text" || fail "statement $id numbers its own pages"
    grep -Eq "All customers +Orders: +$orders " <<<"$text" || fail "statement $id totals its own $orders orders"
    grep -q "Sales by customer" <<<"$text" || fail "statement $id has its own report header"
done

# A value that holds "/" or ".." stays inside the folder.
sqlite3 "$work/sales.db" "UPDATE customers SET name = '../../evil' WHERE customer_id = 2; UPDATE customers SET name = 'a/b' WHERE customer_id = 3"
run 0 "names made safe" -d EXPORT -fn "$work/named/{Customers.name}" -burst '{Customers.customer_id}'
[ -f "$work/named/.._.._evil" ] && [ -f "$work/named/a_b" ] || fail "unsafe names: $(ls "$work/named")"
[ "$(find "$work" -name '*evil*' | wc -l)" -eq 1 ] || fail "a name left its folder"

# Command-line faults are refused with 64 before anything is written.
while IFS='|' read -r what switches; do
    eval "set -- $switches"
    run 64 "$what" "$@"
    [ ! -e "$work/refused" ] || fail "$what wrote $(ls "$work/refused")"
    grep -q "quillrun: " "$work/stderr" || fail "$what: no message"
done <<TABLE
burst field not in the report|-d EXPORT -fn "$work/refused/{Customers.customer_id}" -burst '{Customers.nope}'
burst table not in the report|-d EXPORT -fn "$work/refused/{Customers.customer_id}" -burst '{Nope.id}'
burst field without braces|-d EXPORT -fn "$work/refused/{Customers.customer_id}" -burst Customers.customer_id
file field not in the report|-d EXPORT -fn "$work/refused/{Customers.nope}" -burst '{Customers.customer_id}'
field reference without -burst|-d EXPORT -fn "$work/refused/{Customers.customer_id}"
recipient reference without -burst|-d EMAIL -e SMTP -ep local -fn "$work/refused/x.pdf" -to1 '{Customers.email}'
one file name for every key|-d EXPORT -fn "$work/refused/all.pdf" -burst '{Customers.customer_id}'
field reference in the folder|-d EXPORT -fn "$work/refused/{Customers.country}/x.pdf" -burst '{Customers.customer_id}'
burst to the printer|-d PRINTER -burst '{Customers.customer_id}'
TABLE

# Two keys that give one file name: an error, never an overwrite.
run 73 "two keys, one name" -d EXPORT -fn "$work/clash/{Customers.country}.pdf" -burst '{Customers.customer_id}'
grep -q 'both give the file name' "$work/stderr" || fail "name clash message: $(cat "$work/stderr")"

# A null key is refused before any document is written (null keys are read first).
run 70 "null key" -d EXPORT -fn "$work/nullkey/{Customers.region}.pdf" -burst '{Customers.region}'
grep -q 'is null' "$work/stderr" || fail "null key message: $(cat "$work/stderr")"
[ ! -e "$work/nullkey" ] || fail "a null key left documents: $(ls "$work/nullkey")"

finish batch_burst
