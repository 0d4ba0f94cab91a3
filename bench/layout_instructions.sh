#!/usr/bin/env bash
# Layout speed that a busy machine does not move: the instructions the runtime's layout alone takes
# for the grouped orders report of viewer_first_page.sh (indexed sort), counted by callgrind, per
# thread (the layout's and the record reader's) and per page; beside it the wall pages per second
# of one run outside callgrind, which a busy machine does move.
# Usage: bench/layout_instructions.sh [build folder] [records]   (default 30000 records)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" viewer_first_page
records=${2:-30000}
bench_work_folder
offscreen_session "$work"
orders_reports "$work" "$records"

read -r _ _ whole pages _ < <("$build/bench/viewer_first_page" alone "$work/indexed.rpt" 2>/dev/null)
valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/layout.out" \
    "$build/bench/viewer_first_page" alone "$work/indexed.rpt" >/dev/null 2>&1
echo "$records records, $pages pages, layout alone (indexed sort)"
total=0
for file in "$work"/layout.out-*; do
    count=$(awk '/^totals:/ { print $2 }' "$file")
    [ "${count:-0}" -gt 1000000 ] || continue # threads of Qt's own that hardly run
    printf 'thread %-3s %15s instructions, %10.0f a page\n' "${file##*-}" "$count" "$(awk -v c="$count" -v p="$pages" 'BEGIN { print c / p }')"
    total=$((total + count))
done
printf 'whole run  %15s instructions, %10.0f a page\n' "$total" "$(awk -v c="$total" -v p="$pages" 'BEGIN { print c / p }')"
awk -v p="$pages" -v w="$whole" 'BEGIN { printf "wall, outside callgrind: %.0f ms, %.0f pages/s\n", w, p / w * 1000 }'
