#!/usr/bin/env bash
# Times how soon the report viewer paints page 1 of a 100,000-record grouped report, side by side
# with the whole layout, and the cost of a scrolling step; exits non-zero if page 1 takes a tenth
# of the whole layout or more.
# Usage: bench/viewer_first_page.sh [build folder] [records]   (default: builds Release in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
if [ -z "${1:-}" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target viewer_first_page >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/xdg"
XDG_RUNTIME_DIR="$work/xdg" QT_QPA_PLATFORM=offscreen "$build/bench/viewer_first_page" "${2:-100000}" \
    2> >(grep -v propagateSizeHints >&2)
