#!/usr/bin/env bash
# A delivery journal on a disk that fills up mid-run: the run ends with a clear error, the journal
# stays whole, and a run after space returns delivers exactly the documents that were not recorded.
# The small disk is a tmpfs, which needs the right to mount; without it the test is skipped (77).
set -uo pipefail
source "$(dirname "$0")/../support/end_to_end.sh"

mkdir "$work/disk"
mount -t tmpfs -o size=512k tmpfs "$work/disk" 2>/dev/null || { echo "cannot mount a tmpfs: skipped"; exit 77; }
stop_services() { umount "$work/disk"; }

copy_sales_example
keys=600
sqlite3 -bail "$work/sales.db" "
    DELETE FROM orders; DELETE FROM customers;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $keys)
    INSERT INTO customers SELECT i, 'Customer ' || i, 'City', 'Country' FROM n;
    INSERT INTO orders SELECT customer_id, customer_id, 1, '2026-03-15', 1 FROM customers;" || exit 1
cp "$source_dir/examples/sales-by-customer.rpt" "$work/"
journal=$work/disk/journal.db
burst() {
    "$quillrun" -b -rn "$work/sales-by-customer.rpt" -d EXPORT -ft CSV -fn "$work/out/{Customers.customer_id}.csv" \
        -burst '{Customers.customer_id}' -journal "$journal" >/dev/null 2>"$work/stderr"
}

# Leave room for the journal's first batches only.
head -c 400k /dev/zero >"$work/disk/filler"
burst
status=$?
[ "$status" -eq 73 ] || fail "a full disk under the journal: exit $status, expected 73 ($(cat "$work/stderr"))"
grep -q "quillrun: .*journal.*full" "$work/stderr" || fail "full disk message: $(cat "$work/stderr")"
[ "$(sqlite3 "$journal" "PRAGMA integrity_check")" = ok ] || fail "the journal is damaged"
recorded=$(sqlite3 "$journal" "select count(*) from deliveries where state = 'delivered'")
[ "$recorded" -gt 0 ] && [ "$recorded" -lt "$keys" ] || fail "the disk should fill mid-run: $recorded of $keys recorded"

rm "$work/disk/filler"
burst || fail "the run after space returned: $(cat "$work/stderr")"
grep -qx "quillrun: $((keys - recorded)) documents delivered, $recorded skipped (delivered before), 0 failed" \
    "$work/stderr" || fail "the rerun should deliver the $((keys - recorded)) missing: $(cat "$work/stderr")"
[ "$(sqlite3 "$journal" "select count(*) from deliveries where state = 'delivered'")" -eq "$keys" ] ||
    fail "journal after the rerun: $(sqlite3 "$journal" "select state, count(*) from deliveries group by 1")"
[ "$(ls "$work/out" | grep -c '\.csv$')" -eq "$keys" ] && [ -z "$(ls "$work/out" | grep -v '\.csv$')" ] ||
    fail "the documents after the rerun: $(ls "$work/out" | wc -l) files"

finish burst_full_disk
