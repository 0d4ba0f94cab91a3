#!/usr/bin/env bash
# The data examples through the real batch program: each security type against real sources (run
# under sources/with_sources.sh), a selection formula, a subreport, saved data, and the CRYSTAL,
# XML and REC exports checked with outside tools.
set -uo pipefail
source "$(dirname "$0")/../../support/end_to_end.sh"

mkdir "$work/examples"
cp "$source_dir"/examples/*.{sql,rpt,qwg} "$work/examples/"
(cd "$work" && for sql in examples/*.sql; do sqlite3 -bail "${sql%.sql}.db" <"$sql" || exit 1; done) || exit 1
ex="$work/examples"
out="$work/out"
printf '[QuillrunSales]\nDriver=SQLite3\nDatabase=%s\n' "$ex/sales.db" >>"$ODBCINI"

run() { # expected-status description switches...
    local expected=$1 what=$2
    shift 2
    "$quillrun" -b "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$what: exit $status, expected $expected ($(grep -v ':  \|Connection' "$work/stderr"))"
}
records() { echo $(($(wc -l <"$1") - 1)); }
orders=$(sqlite3 "$ex/sales.db" "select count(*) from orders")

# Security types 1 to 3 against the hashed database password and workgroup.
run 0 "database password" -rn "[$ex/sales-dbpassword.rpt]" -d EXPORT -ft CSV -fn "[$out/t1.csv]" \
    -dc ACCESSDATABASEPASSWORD -pw sales-db-pw
[ "$(records "$out/t1.csv")" -eq "$orders" ] || fail "type 1 exports every order"
run 77 "wrong database password" -rn "[$ex/sales-dbpassword.rpt]" -d EXPORT -ft CSV -fn "[$out/t1x.csv]" \
    -dc ACCESSDATABASEPASSWORD -pw sales-db-PW
grep -q 'error 20535' "$work/stderr" || fail "a refused logon reports 20535: $(tail -1 "$work/stderr")"
[ ! -e "$out/t1x.csv" ] || fail "a refused logon left a file"
run 77 "no security type on a protected database" -rn "[$ex/sales-dbpassword.rpt]" -d EXPORT -ft CSV -fn "[$out/t1y.csv]"
run 0 "workgroup" -rn "[$ex/sales-workgroup.rpt]" -d EXPORT -ft CSV -fn "[$out/t2.csv]" \
    -dc ACCESSWORKGROUPSECURITY -u analyst -pw analyst-pw
run 77 "workgroup, wrong password" -rn "[$ex/sales-workgroup.rpt]" -d EXPORT -ft CSV -fn "[$out/t2x.csv]" \
    -dc ACCESSWORKGROUPSECURITY -u analyst -pw nope
run 77 "workgroup, unknown user" -rn "[$ex/sales-workgroup.rpt]" -d EXPORT -ft CSV -fn "[$out/t2y.csv]" \
    -dc ACCESSWORKGROUPSECURITY -u intruder -pw analyst-pw
run 0 "both" -rn "[$ex/sales-secured.rpt]" -d EXPORT -ft CSV -fn "[$out/t3.csv]" \
    -dc ACCESSBOTHDATABASEWORKGROUP -u analyst -pw analyst-pw -dpw sales-db-pw
run 77 "both, database password missing" -rn "[$ex/sales-secured.rpt]" -d EXPORT -ft CSV -fn "[$out/t3x.csv]" \
    -dc ACCESSBOTHDATABASEWORKGROUP -u analyst -pw analyst-pw
rm "$ex/sales.qwg"
run 69 "workgroup file missing" -rn "[$ex/sales-workgroup.rpt]" -d EXPORT -ft CSV -fn "[$out/t2z.csv]" \
    -dc ACCESSWORKGROUPSECURITY -u analyst -pw analyst-pw

# Security type 4 through ODBC: a SQLite data source, and PostgreSQL checking the password itself.
run 0 "sqlite through ODBC" -rn "[$ex/sales-odbc.rpt]" -d EXPORT -ft CSV -fn "[$out/odbc.csv]" -dc ODBC
run 0 "sqlite directly" -rn "[$ex/sales.rpt]" -d EXPORT -ft CSV -fn "[$out/sales.csv]"
cmp -s "$out/odbc.csv" "$out/sales.csv" || fail "ODBC and the direct path give different records"
if [ -n "${QUILLRUN_TEST_PG_PORT:-}" ]; then
    run 0 "postgres, right password" -rn "[$ex/postgres-customers.rpt]" -d EXPORT -ft CSV -fn "[$out/pg.csv]" \
        -dc ODBC -u "$QUILLRUN_TEST_PG_USER" -pw "$QUILLRUN_TEST_PG_PASSWORD"
    [ "$(records "$out/pg.csv")" -eq 3 ] || fail "postgres exports its three customers"
    grep -q '^2,Bergström & Söner,2024-02-29' "$out/pg.csv" || fail "postgres values: $(cat "$out/pg.csv")"
    run 77 "postgres, wrong password" -rn "[$ex/postgres-customers.rpt]" -d EXPORT -ft CSV -fn "[$out/pgx.csv]" \
        -dc ODBC -u "$QUILLRUN_TEST_PG_USER" -pw wrong
    grep -q 'password authentication failed' "$work/stderr" || fail "the server's reason is shown"
    [ ! -e "$out/pgx.csv" ] || fail "a refused logon left a file"
    run 0 "postgres, integrated security" -rn "[$ex/postgres-integrated.rpt]" -d EXPORT -ft CSV \
        -fn "[$out/pgi.csv]" -dc NTTRUSTED
    cmp -s "$out/pg.csv" "$out/pgi.csv" || fail "integrated security reads the same customers"
    sed 's/QuillrunPostgres"/NoSuchSource"/' "$ex/postgres-customers.rpt" >"$ex/nodsn.rpt"
    run 69 "unknown data source" -rn "[$ex/nodsn.rpt]" -d EXPORT -ft CSV -fn "[$out/nodsn.csv]" -dc ODBC -u x -pw y
else
    echo "SKIP: PostgreSQL checks (no cluster)"
fi

# A selection formula filters the records.
run 0 "selection formula" -rn "[$ex/sales-formula.rpt]" -d EXPORT -ft CSV -fn "[$out/formula.csv]"
expected=$(sqlite3 "$ex/sales.db" "select count(*) from orders o join customers c using (customer_id)
    where c.country in ('Germany', 'Austria') and o.order_date between '2026-03-01' and '2026-05-31'
    and o.quantity <= 10")
[ "$(records "$out/formula.csv")" -eq "$expected" ] || fail "formula selects $expected records"
sed 's|<selectionFormula>.*</selectionFormula>|<selectionFormula>{Orders.quantity} \&gt;</selectionFormula>|' \
    "$ex/sales-formula.rpt" >"$ex/badformula.rpt"
run 70 "formula error" -rn "[$ex/badformula.rpt]" -d EXPORT -ft CSV -fn "[$out/bad.csv]"
grep -q 'error 20515.*position 20' "$work/stderr" || fail "formula error names the position: $(tail -1 "$work/stderr")"

# The saved-data example: the batch mode discards the saved records and reads the same ones fresh.
grep -q '<savedData ' "$ex/sales-saved.rpt" || fail "the saved-data example keeps saved data"
run 0 "saved-data example" -rn "[$ex/sales-saved.rpt]" -d EXPORT -ft CSV -fn "[$out/saved-example.csv]"
cmp -s "$out/saved-example.csv" "$out/formula.csv" || fail "the saved-data example reads its formula's records"

# CRYSTAL: the report file with this run's data, main report and subreport alike.
run 0 "CRYSTAL export" -rn "[$ex/customers-orders.rpt]" -d EXPORT -ft CRYSTAL -fn "[$out/saved/co.rpt]"
xmllint --noout "$out/saved/co.rpt" || fail "the saved report is well-formed XML"
[ "$(grep -o '<savedData ' "$out/saved/co.rpt" | wc -l)" -eq 2 ] || fail "main report and subreport keep saved data"
run 0 "saved report, again" -rn "[$out/saved/co.rpt]" -d EXPORT -ft CSV -fn "[$out/co2.csv]"
run 0 "original report" -rn "[$ex/customers-orders.rpt]" -d EXPORT -ft CSV -fn "[$out/co1.csv]"
cmp -s "$out/co1.csv" "$out/co2.csv" || fail "the saved report reads the same records"

# XML with its inline schema, validated by xmllint against that schema.
run 0 "XML export" -rn "[$ex/sales.rpt]" -d EXPORT -ft XML -fn "[$out/sales.xml]"
xmllint --xpath '/*/*[local-name()="schema"]' "$out/sales.xml" >"$work/schema.xsd" 2>/dev/null ||
    fail "the XML export carries an inline schema"
xmllint --noout --schema "$work/schema.xsd" "$out/sales.xml" 2>"$work/xmllint" || fail "XML invalid: $(cat "$work/xmllint")"
[ "$(xmllint --xpath 'count(/reportData/record)' "$out/sales.xml")" -eq "$orders" ] || fail "XML record count"
[ "$(xmllint --xpath 'string(/reportData/record[1]/field[@heading="Customer"])' "$out/sales.xml")" = "Almhof Bakery" ] ||
    fail "XML field values"

# REC: one fixed-width line a record.
run 0 "REC export" -rn "[$ex/sales.rpt]" -d EXPORT -ft REC -fn "[$out/sales.rec]"
[ "$(wc -l <"$out/sales.rec")" -eq "$orders" ] || fail "REC has one line a record"
widths=$(while IFS= read -r line; do printf %s "$line" | LC_ALL=C.UTF-8 wc -m; done <"$out/sales.rec" | sort -u)
[ "$widths" = "87" ] || fail "REC lines are all as wide as the fields together: $widths"

finish "data examples"
