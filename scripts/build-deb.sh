#!/usr/bin/env bash
# Builds the Debian package out/quillrun_VERSION_ARCH.deb from a release build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
cpack -G DEB --config build-release/CPackConfig.cmake -B out >/dev/null
rm -rf out/_CPack_Packages
ls out/quillrun_*.deb
