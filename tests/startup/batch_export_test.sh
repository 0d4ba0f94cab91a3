#!/usr/bin/env bash
# The batch mode end to end: the real program exports the example report from a real SQLite file.
set -uo pipefail
source "$(dirname "$0")/../support/end_to_end.sh"

copy_sales_example

expect_status() { # expected-status description command...
    local expected=$1 what=$2
    shift 2
    "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$what: exit $status, expected $expected ($(cat "$work/stderr"))"
}

out="$work/out dir/sales.csv"
expect_status 0 "CSV export" "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft CSV -fn "[$out]"
[ "$(head -1 "$out" | tr -d '\r')" = "Order,Date,Customer,Product,Qty,Unit price" ] || fail "CSV heading: $(head -1 "$out")"
rows=$(sqlite3 "$work/sales.db" "select count(*) from orders")
[ "$(grep -c $'\r$' "$out")" -eq $((rows + 1)) ] || fail "CSV should have $rows CRLF-ended records"
grep -q '^[0-9]*,[0-9-]*,"Café ""Le Petit""",' "$out" || fail "CSV quoting of Café \"Le Petit\""
grep -q '"Girasole, Ltd."' "$out" || fail "CSV quoting of a comma"
[ "$(sed -n 2p "$out" | cut -d, -f3)" = "Almhof Bakery" ] || fail "CSV sorted by customer"

tab="$work/sales.tab"
expect_status 0 "TAB export" "$quillrun" -b -rn "[$work/sales.rpt]" -d export -ft tab -fn "[$tab]"
[ "$(wc -l <"$tab")" -eq $((rows + 1)) ] || fail "TAB row count"
head -1 "$tab" | grep -q $'^Order\tDate\tCustomer' || fail "TAB heading"

# A CRYSTAL copy written into another folder, from the report's own folder with relative names,
# still finds its database when it is run from anywhere else.
(cd "$work" && "$quillrun" -b -rn sales.rpt -d EXPORT -ft CRYSTAL -fn else/copy.rpt 2>"$work/stderr") ||
    fail "CRYSTAL into another folder: $(cat "$work/stderr")"
(cd / && "$quillrun" -b -rn "$work/else/copy.rpt" -d EXPORT -ft CSV -fn "$work/copy.csv" 2>"$work/stderr") ||
    fail "the copy in another folder does not run from /: $(cat "$work/stderr")"
cmp -s "$out" "$work/copy.csv" || fail "the copy in another folder exports other records than the report"

# A stream target is written in place: standard output through a pipe, or a shell's redirection.
for type in CSV TAB TEXT REC XML HTML; do
    "$quillrun" -b -rn "$work/sales.rpt" -d EXPORT -ft $type -fn "$work/file.$type" 2>/dev/null
    "$quillrun" -b -rn "$work/sales.rpt" -d EXPORT -ft $type -fn /dev/stdout 2>"$work/stderr" | cat >"$work/piped.$type"
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail "$type to a pipe: $(cat "$work/stderr")"
    cmp -s "$work/file.$type" "$work/piped.$type" || fail "$type through /dev/stdout differs from the file export"
done
echo "first line" >"$work/appended.csv"
"$quillrun" -b -rn "$work/sales.rpt" -d EXPORT -ft CSV -fn /dev/stdout >>"$work/appended.csv" 2>/dev/null ||
    fail "CSV to /dev/stdout redirected to a file"
[ "$(head -1 "$work/appended.csv")" = "first line" ] && [ "$(wc -l <"$work/appended.csv")" -eq $((rows + 2)) ] ||
    fail "an export to /dev/stdout should append to what >> opened"

echo "keep me" >"$work/kept.csv"
sed 's/sales.db/missing.db/' "$work/sales.rpt" >"$work/nodb.rpt"
expect_status 69 "failed export keeps the old file" "$quillrun" -b -rn "[$work/nodb.rpt]" -d EXPORT -ft csv -fn "[$work/kept.csv]"
[ "$(cat "$work/kept.csv")" = "keep me" ] || fail "a failed export replaced the target"

expect_status 69 "missing database" "$quillrun" -b -rn "[$work/nodb.rpt]" -d EXPORT -ft csv -fn "[$work/nodb.csv]"
[ ! -e "$work/missing.db" ] || fail "opening a missing database created it"
[ ! -e "$work/nodb.csv" ] || fail "a failed export left a file"

sed 's/location="products"/location="no_such_table"/' "$work/sales.rpt" >"$work/badtable.rpt"
expect_status 70 "missing table" "$quillrun" -b -rn "[$work/badtable.rpt]" -d EXPORT -ft csv -fn "[$work/bad.csv]"
grep -q 'error 20534' "$work/stderr" || fail "missing table should raise 20534: $(cat "$work/stderr")"

echo '<report formatVersion="1"><sections>' >"$work/broken.rpt"
expect_status 66 "malformed report" "$quillrun" -b -rn "[$work/broken.rpt]" -d EXPORT -ft csv -fn "[$work/b.csv]"
grep -q 'line 2' "$work/stderr" || fail "malformed report should name the line: $(cat "$work/stderr")"

chmod 500 "$work/out dir"
if [ ! -w "$work/out dir" ]; then
    expect_status 73 "unwritable folder" "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft csv -fn "[$work/out dir/x.csv]"
fi
chmod 700 "$work/out dir"

expect_status 64 "unknown file type" "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft .pdf -fn "[$work/x]"
[ ! -e "$work/x" ] || fail "unknown file type wrote a file"

# A full disk (a small tmpfs in a private mount namespace): every format names the file and the
# system's reason, and leaves no file behind.
if unshare -m true 2>/dev/null; then
    mkdir "$work/full"
    for format in CSV TAB XML HTML TEXT REC XLS XLSDATAONLY PDF CRYSTAL RTF WORD; do
        out="$work/full/sales.$format"
        unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs "$1" && shift && exec "$@"' sh "$work/full" \
            "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft $format -fn "[$out]" >/dev/null 2>"$work/stderr"
        status=$?
        [ "$status" -eq 73 ] || fail "$format on a full disk: exit $status ($(cat "$work/stderr"))"
        grep -q "cannot write \"$out\": .*No space left on device" "$work/stderr" ||
            fail "$format on a full disk should name the file and the reason: $(cat "$work/stderr")"
    done
fi

# A value the shell split: the stray word ends the run before anything is written.
mkdir "$work/split"
expect_status 64 "unbracketed path with a space" "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft CSV -fn "$work/split/my" report.csv
grep -q 'unknown word "report.csv" after the value of "-fn"' "$work/stderr" || fail "stray word: $(cat "$work/stderr")"
[ -z "$(ls -A "$work/split")" ] || fail "a stray word still wrote $(ls "$work/split")"
expect_status 64 "no file name" "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft CSV
grep -q 'no file name given' "$work/stderr" || fail "blank -fn: $(cat "$work/stderr")"

# Passwords leave the process list once read: the run waits on a FIFO as its report file.
mkfifo "$work/wait.rpt"
"$quillrun" -b -rn "$work/wait.rpt" -d PRINTER -u bob -pw hunter2 -dpw s3cret >/dev/null 2>&1 &
waiting=$!
exec 3>"$work/wait.rpt" # opens once the program reads the report, after the command line
if tr '\0' ' ' <"/proc/$waiting/cmdline" | grep -qE 'hunter2|s3cret'; then
    fail "passwords readable in /proc: $(tr '\0' ' ' <"/proc/$waiting/cmdline")"
fi
tr '\0' ' ' <"/proc/$waiting/cmdline" | grep -q -- '-u bob -pw' || fail "arguments around the passwords went missing"
exec 3>&-
wait "$waiting"

# So do passwords written onto their switch, whatever the dashes, and a word after a password switch that
# is refused as its value: --describe waits on the FIFO with them still behind it.
"$quillrun" --describe "$work/wait.rpt" -pw=Secret1 --password=Secret2 /dpw:Secret3 -pw -Secret4 >/dev/null 2>&1 &
waiting=$!
exec 3>"$work/wait.rpt"
if tr '\0' ' ' <"/proc/$waiting/cmdline" | grep -q 'Secret'; then
    fail "attached passwords readable in /proc: $(tr '\0' ' ' <"/proc/$waiting/cmdline")"
fi
exec 3>&-
wait "$waiting"
expect_status 64 "an attached password" "$quillrun" -b -rn "$work/sales.rpt" -d PRINTER --password=Secret1
grep -q 'Secret1' "$work/stderr" && fail "an attached password was shown: $(cat "$work/stderr")"

# A run holding a password is not dumpable, so its /proc files belong to root rather than to the user it
# runs as. Checked as an unprivileged user, where that user can reach the program.
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" -eq 0 ] && "${as_nobody[@]}" test -x "$quillrun" 2>/dev/null; then
    shared=$(mktemp -d)
    chmod 755 "$shared"
    mkfifo -m 666 "$shared/wait.rpt"
    for password in "" hunter2; do
        "${as_nobody[@]}" "$quillrun" -b -rn "$shared/wait.rpt" -d PRINTER ${password:+-pw "$password"} >/dev/null 2>&1 &
        waiting=$!
        exec 3>"$shared/wait.rpt"
        owner=$(stat -c %u "/proc/$waiting/environ")
        exec 3>&-
        wait "$waiting"
        expected=$([ -n "$password" ] && echo 0 || echo 65534)
        [ "$owner" = "$expected" ] || fail "with password \"$password\" /proc/PID/environ belongs to $owner, not $expected"
    done
    rm -rf "$shared"
fi

# A name that is not UTF-8 is refused, not read or written under another name.
mkdir "$work/bytes"
expect_status 64 "export name not UTF-8" "$quillrun" -b -rn "$work/sales.rpt" -d EXPORT -ft CSV -fn "$work/bytes/out"$'\xff'".csv"
grep -q "the name after \"-fn\", \"$work/bytes/out\\\\xff.csv\", is not valid UTF-8" "$work/stderr" ||
    fail "the refusal should name the switch and the value: $(cat "$work/stderr")"
cp "$work/sales.rpt" "$work/bytes/sales"$'\xff'".rpt"
expect_status 64 "report name not UTF-8" "$quillrun" -b -rn "$work/bytes/sales"$'\xff'".rpt" -d EXPORT -ft CSV \
    -fn "$work/bytes/x.csv"
grep -q 'the name after "-rn"' "$work/stderr" || fail "report name: $(cat "$work/stderr")"
[ "$(ls "$work/bytes" | wc -l)" -eq 1 ] || fail "a refused name still wrote $(ls "$work/bytes")"

finish "batch export"
