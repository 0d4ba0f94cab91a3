#!/usr/bin/env bash
# Bursting end to end: the real program splits the example report by customer into one document
# each, read back with pdftotext; the faults that must refuse a burst before anything is written.
set -uo pipefail
source "$(dirname "$0")/../support/smtp_servers.sh"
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

# Shares: every key in exactly one of them, whole-number keys by value and text keys by hash.
for key in Customers.customer_id Customers.name; do
    rm -rf "$work/shares"
    for k in 0 1 2; do
        run 0 "share $k/3 of $key" -d EXPORT -fn "$work/shares/$k/{Customers.customer_id}.pdf" -burst "{$key}" -share $k/3
    done
    [ "$(ls "$work"/shares/*/ | grep -c pdf)" -eq "$customers" ] || fail "shares of $key miss or repeat keys"
    [ "$(ls "$work"/shares/*/ | grep pdf | sort -u | wc -l)" -eq "$customers" ] || fail "shares of $key overlap"
done
# Four workers side by side on one journal: SQLite's locks keep their records apart.
for k in 0 1 2 3; do
    "$quillrun" -b -rn "$report" -ft PDF -d EXPORT -fn "$work/parallel/{Customers.customer_id}.pdf" \
        -burst '{Customers.customer_id}' -share $k/4 -journal "$work/parallel.db" >/dev/null 2>"$work/parallel-$k.err" &
done
for job in $(jobs -p); do wait "$job" || fail "a worker sharing the journal failed: $(grep -h quillrun: "$work"/parallel-*.err)"; done
[ "$(sqlite3 "$work/parallel.db" "select count(*) from deliveries where state = 'delivered'")" -eq "$customers" ] ||
    fail "workers sharing a journal recorded $(sqlite3 "$work/parallel.db" "select count(*) from deliveries")"
while read -r share; do
    run 64 "share $share" -d EXPORT -fn "$work/refused/{Customers.customer_id}" -burst '{Customers.customer_id}' -share "$share"
done <<<$'3/2\nx/y\n1/0\n1/2x'
run 64 "share without burst" -d EXPORT -fn "$work/refused/x.pdf" -share 0/2

# Mail: one message per document and recipient through one SMTP session, a Message-ID from the
# job and the key, and a journal that skips what was delivered and retries what failed.
start_server smtp
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" QUILLRUN_MAIL_PROFILES="$work/profiles"
printf '[loopback]\nsend = smtp\nserver = 127.0.0.1\nport = %s\nsecurity = plain\nfrom = robot@example.org\n' \
    "$smtp_port" >"$QUILLRUN_MAIL_PROFILES"
sqlite3 "$work/sales.db" "UPDATE customers SET email = 'ann@example.org, bob@example.org' WHERE customer_id = 4;
    UPDATE customers SET email = 'refuse' || customer_id || '@example.org' WHERE customer_id = 5;
    UPDATE customers SET name = 'Eve' || char(13, 10) || 'Bcc: eve@example.org' WHERE customer_id = 6"
mailrun() { # expected-status description
    run "$1" "$2" -d EMAIL -e SMTP -ep loopback -fn "$work/mail/statement-{Customers.customer_id}.pdf" \
        -burst '{Customers.customer_id}' -to1 '{Customers.email}' -s '[Statement for {Customers.name}]' \
        -journal "$work/journal.db"
}
mailrun 75 "mailed burst with two bad addresses"
grep -q 'key 4: the address .* holds several addresses' "$work/stderr" || fail "several addresses: $(cat "$work/stderr")"
grep -q 'key 5: refuse5@example.org' "$work/stderr" || fail "refused recipient: $(cat "$work/stderr")"
/usr/bin/python3 - "$work/smtp" $((customers - 2)) <<'PY' || fail "mailed burst"
import email, glob, json, os, sys
folder, expected = sys.argv[1], int(sys.argv[2])
sent = sorted(glob.glob(os.path.join(folder, "*.json")), key=lambda p: int(os.path.basename(p)[:-5]))
assert len(sent) == expected, f"{len(sent)} messages, expected {expected}"
peers = {tuple(json.load(open(p))["peer"]) for p in sent}
# The one refused recipient may cost its connection; the session connects again once for the rest.
assert len(peers) <= 2, f"{len(peers)} SMTP connections for {len(sent)} messages"
ids = set()
for path in sent:
    envelope = json.load(open(path))
    message = email.message_from_binary_file(open(path[:-5] + ".eml", "rb"))
    key = envelope["to"][0].split("@")[0][1:]
    assert envelope["to"] == [f"c{key}@example.org"], envelope["to"]
    names = [part.get_filename() for part in message.walk() if part.get_filename()]
    assert names == [f"statement-{key}.pdf"], names
    assert "\n" not in message["Subject"] and message["Bcc"] is None, message["Subject"]
    assert message["Message-ID"].startswith("<quillrun."), message["Message-ID"]
    ids.add(message["Message-ID"])
assert len(ids) == expected, "Message-IDs repeat"
PY
[ "$(sqlite3 "$work/journal.db" "select count(*) from deliveries where state = 'delivered'")" -eq $((customers - 2)) ] ||
    fail "journal: $(sqlite3 "$work/journal.db" "select state, count(*) from deliveries group by 1")"
sqlite3 "$work/sales.db" "UPDATE customers SET email = 'c' || customer_id || '@example.org' WHERE customer_id IN (4, 5)"
mailrun 0 "the same job again"
grep -qx "quillrun: 2 documents delivered, $((customers - 2)) skipped (delivered before), 0 failed" "$work/stderr" ||
    fail "a finished run's line: $(cat "$work/stderr")"
[ "$(ls "$work/smtp" | grep -c json)" -eq "$customers" ] || fail "a rerun should send only the two that failed"
rm -f "$work/journal.db"
mailrun 0 "the same job with a fresh journal"
/usr/bin/python3 - "$work/smtp" <<'PY' || fail "a message sent twice keeps its Message-ID"
import collections, email, glob, sys
ids = collections.defaultdict(set)
for path in glob.glob(sys.argv[1] + "/*.eml"):
    message = email.message_from_binary_file(open(path, "rb"))
    ids[message["To"]].add(message["Message-ID"])
assert all(len(found) == 1 for found in ids.values()), ids
PY
echo "not a journal" >"$work/text.db"
run 64 "a journal that is not one" -d EXPORT -fn "$work/refused/{Customers.customer_id}" -burst '{Customers.customer_id}' \
    -journal "$work/text.db"
[ "$(cat "$work/text.db")" = "not a journal" ] || fail "a file that is not a journal was changed"

finish batch_burst
