#!/usr/bin/env bash
# Builds Quillrun and runs the whole test suite; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" >/dev/null
cmake --build "$build" -j"$(nproc)"
scripts/make-examples.sh
ctest --test-dir "$build" --output-on-failure --timeout 300 -j"$(nproc)"
