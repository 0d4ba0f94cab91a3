#!/usr/bin/env bash
# Builds Quillrun and exports the bundled example report to CSV.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target quillrun
scripts/make-examples.sh
mkdir -p out
build-release/quillrun -b -rn examples/sales.rpt -d EXPORT -ft CSV -fn out/sales.csv
echo "Exported the example report to $(pwd)/out/sales.csv"
