#!/usr/bin/env bash
# Subreports inside subreports, run by the batch mode end to end: regions hold shops, shops their
# staff, staff their shifts, every level in a file behind a database password, so that a level left
# without its logon could not be read.
set -uo pipefail
source "$(dirname "$0")/../support/end_to_end.sh"

sqlite3 -bail "$work/staff.db" <<'SQL' || exit 1
CREATE TABLE regions (region TEXT);
CREATE TABLE shops (shop TEXT, region TEXT);
CREATE TABLE staff (person TEXT, shop TEXT);
CREATE TABLE shifts (person TEXT, day INTEGER, label TEXT);
INSERT INTO regions VALUES ('North'), ('South');
INSERT INTO shops VALUES ('Oslo', 'North'), ('Tromsø', 'North'), ('Sevilla', 'South');
INSERT INTO staff VALUES ('Ann', 'Oslo'), ('Bo', 'Oslo'), ('Cy', 'Sevilla');
INSERT INTO shifts VALUES ('Ann', 2, 'Tue'), ('Ann', 1, 'Mon'), ('Cy', 3, 'Wed');
-- The database password "sales-db-pw", as in the examples.
CREATE TABLE quillrun_security (setting TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO quillrun_security VALUES ('database password', '$argon2id$v=19$m=65536,t=2,p=1$wrzDOSTR87SXwN9QKE532w$+sdR+kBgXyMvirYsqXnmQ9jjxDkS/4xayFExTTAFL30');
SQL

table() { # name location
    echo "<tables><table name=\"$1\" location=\"$2\" databaseType=\"1\" logOnServerName=\"staff.db\"/></tables>"
}
details() { # field, then what the section places below it
    echo "<sections><section kind=\"details\" height=\"14\"><field source=\"$1\" width=\"80\" height=\"12\"/>$2</section></sections>"
}
place() { # subreport-name main-field subreport-field
    echo "<subreport name=\"$1\" x=\"30\" y=\"14\" width=\"200\" height=\"0\"><link field=\"$2\" subreportField=\"$3\"/></subreport>"
}
shifts="<subreport name=\"Shifts\">$(table W shifts)<sort><field name=\"W.day\"/></sort>$(details W.label '')</subreport>"
staff="<subreport name=\"Staff\">$(table P staff)<sort><field name=\"P.person\"/></sort>
  $(details P.person "$(place Shifts P.person W.person)")
  <subreports>$shifts</subreports></subreport>"
shops_body="$(table S shops)<sort><field name=\"S.shop\"/></sort>$(details S.shop "$(place Staff S.shop P.shop)")"
cat >"$work/nested.rpt" <<RPT
<report formatVersion="1">
  $(table R regions)<sort><field name="R.region"/></sort>
  $(details R.region "$(place Shops R.region S.region)")
  <subreports><subreport name="Shops">$shops_body
    <subreports>$staff</subreports></subreport></subreports>
</report>
RPT

run() { # expected-status description arguments...
    local expected=$1 what=$2
    shift 2
    "$quillrun" -b -dc ACCESSDATABASEPASSWORD -pw sales-db-pw "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$what: exit $status, expected $expected ($(cat "$work/stderr"))"
}
# The words of a text export in reading order, each with the column it starts at: the margin is six
# columns, and each level moves five further right with its subreport object.
words() { awk '{ for (i = 1; i <= NF; i++) printf "%s@%d ", $i, index($0, $i) - 1 }' "$1"; }
expected="North@6 Oslo@11 Ann@16 Mon@21 Tue@21 Bo@16 Tromsø@11 South@6 Sevilla@11 Cy@16 Wed@21 "

run 0 "three levels of subreports" -rn "$work/nested.rpt" -d EXPORT -ft TEXT -fn "$work/nested.txt"
[ "$(words "$work/nested.txt")" = "$expected" ] ||
    fail "each level under its own record, shifted by its object: $(words "$work/nested.txt")"

run 0 "three levels as PDF" -rn "$work/nested.rpt" -d EXPORT -ft PDF -fn "$work/nested.pdf"
[ "$(pdftotext "$work/nested.pdf" - | grep -cE '^(Mon|Tue|Wed)$')" -eq 3 ] || fail "PDF shows the third level"

# The report saved with this run's data keeps every level's records.
run 0 "saved with data" -rn "$work/nested.rpt" -d EXPORT -ft CRYSTAL -fn "$work/saved/nested.rpt"
for body in Shops Staff Shifts; do
    rows=$(xmllint --xpath "count(//subreport[@name='$body']/savedData/row)" "$work/saved/nested.rpt")
    [ "$rows" -eq 3 ] || fail "the saved $body keeps its three records, not $rows"
done

# A level without its logon cannot read its file: the run stops before anything is written.
"$quillrun" -b -rn "$work/nested.rpt" -d EXPORT -ft TEXT -fn "$work/nologon.txt" >/dev/null 2>"$work/stderr" &&
    fail "a run without the database password read the file"
[ ! -e "$work/nologon.txt" ] || fail "a refused run left a file"

# A subreport placed inside another but declared at the top is refused when the file is read,
# naming the line that places it.
cat >"$work/misplaced.rpt" <<RPT
<report formatVersion="1">
  $(table R regions)
  $(details R.region "$(place Shops R.region S.region)")
  <subreports>
    <subreport name="Shops">$(table S shops)
      $(details S.shop "$(place Staff S.shop P.shop)")
    </subreport>
    <subreport name="Staff">$(table P staff)$(details P.person '')</subreport>
  </subreports>
</report>
RPT
run 66 "a subreport declared at the wrong level" -rn "$work/misplaced.rpt" -d EXPORT -ft TEXT -fn "$work/x.txt"
grep -q 'line 6: the subreport "Staff" is placed here but not declared in the <subreports> of the same report or subreport' \
    "$work/stderr" || fail "the refusal should name the subreport and its line: $(cat "$work/stderr")"
[ ! -e "$work/x.txt" ] || fail "a refused report wrote a file"

finish "nested subreports"
