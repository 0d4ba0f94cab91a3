#!/usr/bin/env bash
# Times how soon the report viewer paints page 1 of a 100,000-record grouped report, side by side
# with the whole layout, and the cost of a scrolling step; exits non-zero if page 1 takes a tenth
# of the whole layout or more.
# Usage: bench/viewer_first_page.sh [build folder] [records]   (default: builds Release in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" viewer_first_page
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
offscreen_session "$work"
"$build/bench/viewer_first_page" "${2:-100000}" \
    2> >(grep -v propagateSizeHints >&2)
