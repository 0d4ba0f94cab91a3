#!/usr/bin/env bash
# Times the report viewer on a grouped report of 1,000,000 orders ("Page N of M", group totals):
# when page 1 is painted, when page 10,000 is painted if asked for as soon as page 1 shows, when
# the layout ends, and the peak memory; beside it, the runtime's layout alone (pages per second).
# Once with an index on the sort, once where SQLite must sort before the first record.
# Check (exit status), with the indexed sort, as ratios within one viewer run so that a busy machine
# moves both sides alike: page 1 painted within a tenth of the whole layout, and page 10,000 painted
# within twice its share of the whole layout (the viewer does not wait for the layout).
# Usage: bench/viewer_first_page.sh [build folder] [records]   (default: builds Release in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" viewer_first_page
records=${2:-1000000}
bench_work_folder
offscreen_session "$work"

orders_reports "$work" "$records"

run() { # mode data
    "$build/bench/viewer_first_page" "$1" "$work/$2.rpt" 2> >(grep -v propagateSizeHints >&2)
}

echo "$records records"
printf '%-34s %10s %12s %10s %8s %9s %9s\n' "" "page 1 ms" "page 10k ms" "whole ms" pages "pages/s" "peak MiB"
row() { # label first far whole pages peak
    printf '%-34s %10s %12s %10s %8s %9.0f %9s\n' "$1" "$2" "$3" "$4" "$5" "$(awk -v p="$5" -v w="$4" 'BEGIN { print p / w * 1000 }')" "$6"
}
check=0
for data in indexed orders; do
    label=$([ "$data" = indexed ] && echo "indexed sort" || echo "SQLite sorts first")
    read -r first far whole pages peak < <(run alone "$data")
    row "layout alone, $label" "$first" "$far" "$whole" "$pages" "$peak"
    { read -r first far whole pages peak; extra=$(cat); } < <(run viewer "$data")
    row "viewer, painted, $label" "$first" "$far" "$whole" "$pages" "$peak"
    if [ "$data" = indexed ]; then
        verdict=$(awk -v f="$first" -v t="$far" -v w="$whole" -v p="$pages" 'BEGIN {
            firstOk = f > 0 && f < w / 10
            farOk = p < 10000 || (t > 0 && t < 2 * w * 10000 / p)
            printf "page 1 at %.3f of the layout (check < 0.1); page 10,000 at %.2f of its share (check < 2)\n",
                f / w, p < 10000 ? 0 : t / (w * 10000 / p)
            exit !(firstOk && farOk) }') || check=1
        viewer_extra=$extra
    fi
done
echo "$viewer_extra"
echo "$verdict"
echo "goals at 1,000,000 records, indexed sort: page 1 painted under 300 ms, page 10,000 under 1500 ms, peak under 300 MiB"
exit $check
