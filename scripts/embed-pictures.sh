#!/usr/bin/env bash
# Writes an HTML page with the PNG pictures it names (src="NAME.png", beside the page) inside it as
# data: addresses, so that the one file is the whole page wherever it is copied.
set -euo pipefail
page=$1
target=$2
folder=$(dirname "$page")
picture='src="([A-Za-z0-9@._-]+\.png)"'
while IFS= read -r line || [ -n "$line" ]; do
    while [[ $line =~ $picture ]]; do
        name=${BASH_REMATCH[1]}
        [ -f "$folder/$name" ] || { echo "$page: no picture $folder/$name" >&2; exit 1; }
        line=${line//"src=\"$name\""/"src=\"data:image/png;base64,$(base64 -w0 "$folder/$name")\""}
    done
    printf '%s\n' "$line"
done <"$page" >"$target.tmp"
mv "$target.tmp" "$target"
