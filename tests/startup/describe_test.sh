#!/usr/bin/env bash
# quillrun --describe on the real examples (run under with_sources.sh for the server cases): the logon
# each table needs, found without logging on; subreports and formulas; passwords masked; statuses.
set -uo pipefail
source "$(dirname "$0")/../support/end_to_end.sh"

ex="$work/examples"
mkdir "$ex"
cp "$source_dir"/examples/*.{rpt,qwg} "$ex/"
"$source_dir/scripts/make-examples.sh" "$ex" >/dev/null || exit 1

describe() { # expected-status report
    "$quillrun" --describe "$ex/$2" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" -eq "$1" ] || fail "--describe $2: exit $status, expected $1 ($(cat "$work/err"))"
}
expect_line() { # line, exactly as written
    grep -qxF -- "$1" "$work/out" || fail "expected the line '$1' in: $(cat "$work/out")"
}

none="none (the source opens as the report stores it)"
while IFS='|' read -r report logon; do
    describe 0 "$report"
    expect_line "      Logon: $logon"
    [ "$(grep -c 'Logon: ' "$work/out")" -eq 3 ] || fail "$report: one logon line a table"
done <<CASES
sales.rpt|$none
sales-dbpassword.rpt|-dc ACCESSDATABASEPASSWORD -pw DATABASE-PASSWORD
sales-workgroup.rpt|-dc ACCESSWORKGROUPSECURITY -u USER -pw PASSWORD
sales-secured.rpt|-dc ACCESSBOTHDATABASEWORKGROUP -u USER -pw PASSWORD -dpw DATABASE-PASSWORD
CASES

describe 0 customers-orders.rpt
expect_line "  Title: Customers and their orders"
expect_line "  Selection formula: none"
expect_line "  Subreport: Orders"
expect_line "      {Orders.quantity} >= 5"
expect_line "        Logon: $none"
[ "$(grep -c 'Logon: ' "$work/out")" -eq 3 ] || fail "the main report's table and the subreport's two"

if [ -n "${QUILLRUN_TEST_PG_PORT:-}" ]; then
    describe 0 postgres-customers.rpt
    expect_line "      Logon: -dc ODBC -u USER -pw PASSWORD, or -dc NTTRUSTED where the server trusts the operating-system user"
    describe 0 postgres-integrated.rpt
    expect_line "      Logon: $none"
else
    echo "SKIP: PostgreSQL checks (no cluster)"
fi

# A source that cannot be reached ends as a run would, after the description; no password shows.
sed -e 's|logOnServerName="QuillrunSales"|logOnServerName="Driver=NoSuchDriver;Server=db;PWD=hunter2"|' \
    -e 's|<table name="Orders"|<table connectBufferString="Trusted=no;Pwd={hunter2;x}" name="Orders"|' \
    "$ex/sales-odbc.rpt" >"$ex/unreachable.rpt"
describe 69 unreachable.rpt
expect_line "      Server: Driver=NoSuchDriver;Server=db;PWD=***"
expect_line "      Connection: Trusted=no;Pwd=***"
expect_line "      Logon: unknown: the source cannot be reached (the error follows)"
grep -q 'error 20599' "$work/err" || fail "the unreachable source's error: $(cat "$work/err")"
! grep -q hunter2 "$work/out" || fail "--describe shows a password"

describe 66 no-such.rpt
[ ! -s "$work/out" ] || fail "a report that cannot be opened is not described"
"$quillrun" --describe >/dev/null 2>&1
[ $? -eq 64 ] || fail "--describe without a report is a usage error"

finish "describe"
