#!/usr/bin/env bash
# Batch mail end to end: the real program exports the example report and mails it to real SMTP servers
# on 127.0.0.1 (plain, and STARTTLS with a throwaway certificate authority), and into a local Maildir.
set -uo pipefail
source "$(dirname "$0")/../support/smtp_servers.sh"
source "$(dirname "$0")/../support/end_to_end.sh"

copy_sales_example
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" QUILLRUN_MAIL_PROFILES="$work/profiles"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=Quillrun test CA" \
    -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null || exit 1
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null || exit 1
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -days 2 \
    -extfile <(echo "subjectAltName=IP:127.0.0.1,DNS:localhost") -out "$work/server.pem" 2>/dev/null || exit 1

start_server plain
start_server secure --cert "$work/server.pem" --key "$work/server.key" --login "robot:s3cret pass"

printf 's3cret pass\n' >"$work/password"
chmod 600 "$work/password"
cat >"$QUILLRUN_MAIL_PROFILES" <<PROFILES
# Profiles of the mail test
[loopback]
send = smtp
server = 127.0.0.1
port = $plain_port
security = plain
from = Report Robot <robot@example.org>

[secure]
send = smtp
server = 127.0.0.1
port = $secure_port
from = robot@example.org
user = robot
password-command = cat '$work/password'
ca-file = $work/ca.pem

[wrong-password]
send = smtp
server = 127.0.0.1
port = $secure_port
from = robot@example.org
user = robot
password-file = $work/password.wrong
ca-file = $work/ca.pem

[untrusted]
send = smtp
server = 127.0.0.1
port = $secure_port
from = robot@example.org

[no-starttls]
send = smtp
server = 127.0.0.1
port = $plain_port
from = robot@example.org
PROFILES

csv="$work/out/Sales für Q1.csv"
mkdir -p "$work/out"
mail() { # expected-status description profile recipients...
    local expected=$1 what=$2 profile=$3
    shift 3
    "$quillrun" -b -rn "[$work/sales.rpt]" -d EMAIL -ft CSV -fn "[$csv]" -e smtp -ep "[$profile]" \
        -s "[Umsätze Q1]" "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$what: exit $status, expected $expected ($(grep quillrun: "$work/stderr"))"
}

# check_message folder number envelope-recipient to-header: the message as received, its attachment
# compared byte for byte with the export file.
check_message() {
    /usr/bin/python3 - "$work/$1/$2" "$3" "$4" "$csv" <<'PY' || fail "message $1/$2"
import email, email.policy, json, sys
base, recipient, to, csv = sys.argv[1:]
envelope = json.load(open(base + ".json"))
raw = open(base + ".eml", "rb").read()
message = email.message_from_bytes(raw, policy=email.policy.default)
problems = []
if envelope["to"] != [recipient]: problems.append("envelope recipients %s" % envelope["to"])
if str(message["To"]) != to: problems.append("To %s" % message["To"])
if str(message["Subject"]) != "Umsätze Q1": problems.append("Subject %s" % message["Subject"])
if not message["Date"] or not message["Message-ID"]: problems.append("no Date or Message-ID")
if b"\n" in raw.replace(b"\r\n", b""): problems.append("a bare line feed")
parts = [p for p in message.iter_attachments()]
if len(parts) != 1 or parts[0].get_filename() != "Sales für Q1.csv": problems.append("attachment name %s" % [p.get_filename() for p in parts])
elif parts[0].get_content_type() != "text/csv": problems.append("attachment type %s" % parts[0].get_content_type())
elif parts[0].get_payload(decode=True) != open(csv, "rb").read(): problems.append("attachment bytes differ")
if problems: print(base, "; ".join(problems)); sys.exit(1)
PY
}
received() { find "$work/$1" -name '*.eml' | wc -l; }

mail 0 "plain loopback" loopback -to1 ann@example.org -to2 "    " -to3 SMTP:bob@example.org
[ "$(received plain)" -eq 2 ] || fail "plain server should have 2 messages, has $(received plain)"
check_message plain 1 ann@example.org ann@example.org
check_message plain 2 bob@example.org bob@example.org
grep -q '"from": "robot@example.org"' "$work/plain/1.json" || fail "envelope sender: $(cat "$work/plain/1.json")"
grep -q '^From: Report Robot <robot@example.org>' "$work/plain/1.eml" || fail "From header"

mail 0 "STARTTLS with a login" secure -to2 carol@example.org -cc1 dave@example.org
[ "$(received secure)" -eq 2 ] || fail "secure server should have 2 messages, has $(received secure)"
check_message secure 1 carol@example.org carol@example.org
check_message secure 2 dave@example.org dave@example.org
grep -q '"tls": true, "authenticated": true' "$work/secure/1.json" || fail "not sent over TLS with a login"
grep -q 's3cret' "$work/stderr" "$work/stdout" && fail "the password was shown"

mail 75 "refused recipient" loopback -to1 refused@example.org -to2 erin@example.org
[ "$(received plain)" -eq 3 ] || fail "the recipient after a refused one should still get mail"
check_message plain 3 erin@example.org erin@example.org
grep -q 'Error Number:  30105' "$work/stderr" || fail "refusal not reported: $(cat "$work/stderr")"
grep -q 'mail not accepted for "refused@example.org"' "$work/stderr" || fail "refused address not named"
store="$work/data/quillrun/mail/loopback"
[ "$(ls "$store/.Outbox/cur" | wc -l)" -eq 1 ] || fail "the refused message should wait in the outbox"
[ "$(ls "$store/.Sent/cur" | wc -l)" -eq 3 ] || fail "sent items should hold the 3 accepted messages"

printf 'wrong\n' >"$work/password.wrong"
chmod 644 "$work/password.wrong"
mail 77 "password file readable by others" wrong-password -to1 ann@example.org
grep -q 'chmod 600' "$work/stderr" || fail "no hint for the readable password file: $(cat "$work/stderr")"
chmod 600 "$work/password.wrong"
mail 77 "wrong password" wrong-password -to1 ann@example.org
grep -q 'refused the login' "$work/stderr" || fail "refused login: $(cat "$work/stderr")"
grep -q 'wrong' "$work/stderr" && fail "the password was shown"

mail 75 "message refused after its data" loopback -to1 policy@example.org
grep -q '"554 5.7.1 Message refused by local policy"' "$work/stderr" || fail "the server's reply is not shown: $(cat "$work/stderr")"
mail 75 "refused recipient shows the reply" loopback -to1 refused@example.org
grep -q '"550 5.1.1 no such user"' "$work/stderr" || fail "the refusal's reply is not shown: $(cat "$work/stderr")"

mail 75 "untrusted certificate" untrusted -to1 ann@example.org
grep -q 'not trusted' "$work/stderr" || fail "untrusted certificate: $(cat "$work/stderr")"
mail 75 "server without STARTTLS" no-starttls -to1 ann@example.org
grep -q 'STARTTLS' "$work/stderr" || fail "missing STARTTLS: $(cat "$work/stderr")"
[ "$(received secure)" -eq 2 ] && [ "$(received plain)" -eq 3 ] || fail "a refused session sent mail"

mail 78 "unknown profile" nosuch -to1 ann@example.org
grep -q 'no mail profile "nosuch"' "$work/stderr" || fail "unknown profile: $(cat "$work/stderr")"
mail 64 "unknown mail system" loopback -e POST -to1 ann@example.org
[ -s "$csv" ] || fail "the export file should stay after an unknown mail system"

# A line break never reaches a header, whichever way the text arrives.
cat >>"$QUILLRUN_MAIL_PROFILES" <<PROFILES
[cr-in-sender]
send = local
from = Robot$(printf '\r')Bcc: victim@example.org <robot@example.org>
PROFILES
breaks() { # description profile switches...
    local sent_before
    sent_before=$(received plain)
    mail 75 "$@"
    grep -q 'Error Number:  30106' "$work/stderr" || fail "$1: not refused with 30106: $(cat "$work/stderr")"
    [ "$(received plain)" -eq "$sent_before" ] || fail "$1: a message went out"
}
breaks "LF in a subject" loopback -to1 ann@example.org -s $'S\nBcc: victim@example.org'
breaks "CR in a subject" loopback -to1 ann@example.org -s $'S\rBcc: victim@example.org'
breaks "LF in a bracketed subject" loopback -to1 ann@example.org -s $'[S\nBcc: victim@example.org]'
breaks "CR in a bracketed subject" loopback -to1 ann@example.org -s $'[S\r\nBcc: victim@example.org]'
breaks "LF in an address" loopback -to1 $'ann@example.org\nBcc: victim@example.org'
breaks "CR in a copy address" loopback -cc2 $'ann@example.org\rBcc: victim@example.org'
breaks "CR in a profile's sender" cr-in-sender -to1 ann@example.org
USER=$'me\nBcc: victim' breaks "LF in the local profile's sender" local -to1 ann@example.org

# The built-in local profile delivers into its Maildir, which the standard tools read.
rm "$QUILLRUN_MAIL_PROFILES"
unset QUILLRUN_MAIL_PROFILES
mail 0 "local delivery" local -to1 me@localhost
/usr/bin/python3 - "$work/data/quillrun/mail/local" <<'PY' || fail "local Maildir"
import mailbox, sys
store = mailbox.Maildir(sys.argv[1], create=False)
inbox = list(store)
sent = list(store.get_folder("Sent"))
assert len(inbox) == 1 and len(sent) == 1, (len(inbox), len(sent))
assert inbox[0]["To"] == "me@localhost" and "Q1" in inbox[0]["Subject"], inbox[0]["To"]
assert list(store.get_folder("Outbox")) == []
PY

# A full disk under the message store (a filled tmpfs in a private mount namespace): the store's error
# and status, naming the store's folder; the export file stays.
if unshare -m true 2>/dev/null; then
    full="$work/full-data/quillrun/mail"
    mkdir -p "$full"
    XDG_DATA_HOME="$work/full-data" unshare -m sh -c \
        'mount -t tmpfs -o size=4k tmpfs "$1" && head -c 4096 /dev/zero >"$1/filler"; shift; exec "$@"' sh "$full" \
        "$quillrun" -b -rn "[$work/sales.rpt]" -d EMAIL -ft CSV -fn "[$csv]" -e smtp -ep local -to1 me@localhost \
        >/dev/null 2>"$work/stderr"
    status=$?
    [ "$status" -eq 73 ] || fail "mail store on a full disk: exit $status, expected 73 ($(cat "$work/stderr"))"
    tail -1 "$work/stderr" | grep -q "^quillrun: error 30108 from Quillrun message store: cannot write $full/local/.*No space left on device" ||
        fail "the store's folder and the reason are not named: $(cat "$work/stderr")"
    [ -s "$csv" ] || fail "the export file should stay when the store is full"
fi

# Only runs that mail load the mail component: the program links no mail library itself, and a copy
# without the component beside it still exports, and says why it cannot mail.
ldd "$quillrun" | grep -E 'libgmime|libcurl' && fail "the program links the mail libraries itself"
mkdir "$work/alone"
cp "$quillrun" "$work/alone/"
"$work/alone/quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft CSV -fn "[$work/alone.csv]" >/dev/null 2>&1 ||
    fail "an export without the mail component"
quillrun="$work/alone/quillrun" mail 75 "mail without the mail component" local -to1 me@localhost
grep -q 'the mail component cannot be loaded' "$work/stderr" || fail "missing component: $(cat "$work/stderr")"

finish "batch mail"
