#!/usr/bin/env bash
# quillrun-password end to end: the hash it prints matches the password a logon types, as libsodium
# itself checks it, whatever line ending the input had.
set -uo pipefail
tool=$1
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

matches() { # hash password
    /usr/bin/python3 - "$1" "$2" <<'PY'
import ctypes, sys
sodium = ctypes.CDLL("libsodium.so.23")
stored, password = sys.argv[1].encode(), sys.argv[2].encode()
sys.exit(0 if sodium.crypto_pwhash_str_verify(stored, password, ctypes.c_ulonglong(len(password))) == 0 else 1)
PY
}

# input (printf format), the password it holds
while IFS='|' read -r input password; do
    password=$(printf '%b' "$password")
    hash=$(printf "$input" | "$tool") || { fail "$input: exit $?"; continue; }
    matches "$hash" "$password" || fail "$input: the hash is not that of $(printf '%q' "$password")"
done <<'CASES'
abc\n|abc
abc\r\n|abc
abc|abc
 abc \n| abc 
a\rb\r\n|a\rb
abc\r|abc\r
abc\n\ndef\n|abc
CASES

for empty in '' '\n' '\r\n'; do
    printf "$empty" | "$tool" >/dev/null 2>"${TMPDIR:-/tmp}/password-tool.$$"
    result=$?
    [ "$result" -eq 1 ] || fail "empty input $(printf '%q' "$empty"): exit $result, expected 1"
    grep -q 'no password given' "${TMPDIR:-/tmp}/password-tool.$$" || fail "empty input $(printf '%q' "$empty"): no reason given"
done
rm -f "${TMPDIR:-/tmp}/password-tool.$$"

[ "$status" -eq 0 ] && echo "PASS: password tool"
exit "$status"
