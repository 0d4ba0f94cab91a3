#!/usr/bin/env bash
# Loads and saves hives of 1,000 to 1,000,000 values as the window's start and the preferences
# dialog's OK do: the start reads the hive nine times (the key, then each of its eight values), OK
# saves the eight values in one write.
# Goal: time in proportion to the values; 100,000 values load in well under a second.
# Usage: bench/hive_bench.sh [build folder]   (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" hive_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-10s %10s %10s %10s\n' values "load s" "save s" "hive MB"
"$build/bench/hive_bench" "$work" | while read -r count load save megabytes; do
    printf '%-10s %10s %10s %10s\n' "$count" "$load" "$save" "$megabytes"
done
echo "goal: in proportion to the values; 100,000 values load in well under a second"
