#!/usr/bin/env bash
# Peak memory of mailing one large attachment (default 300 MB of text, SIZE_MB to change), through a
# real SMTP server on 127.0.0.1 and into a local Maildir. Goal: under 100 MB for 300 MB.
# Usage: bench/mail_attachment.sh [build folder]  (default: builds build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb=${SIZE_MB:-300}
source bench/build.sh
bench_build "${1:-}" mail_attachment
work=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null && wait "$server" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME="$work/data" QUILLRUN_MAIL_PROFILES="$work/profiles"

# Text lines, as a CSV or XML export would be.
head -c $((size_mb * 1024 * 1024 * 3 / 4)) /dev/urandom | base64 -w 100 >"$work/payload.csv"

/usr/bin/python3 tests/support/smtp_server.py --any-size --folder "$work/received" --ready "$work/port" 2>/dev/null &
server=$!
mkdir -p "$work/received"
for _ in $(seq 150); do [ -s "$work/port" ] && break; sleep 0.1; done
cat >"$QUILLRUN_MAIL_PROFILES" <<PROFILES
[bench-smtp]
send = smtp
server = 127.0.0.1
port = $(cat "$work/port")
security = plain
from = bench@example.org
[bench-local]
send = local
PROFILES

bytes=$(stat -c %s "$work/payload.csv")
for profile in bench-smtp bench-local; do
    peak=$("$build/bench/mail_attachment" "$profile" "$work/payload.csv")
    echo "$profile: attachment $((bytes / 1024 / 1024)) MB, peak memory $((peak / 1024)) MB"
done
