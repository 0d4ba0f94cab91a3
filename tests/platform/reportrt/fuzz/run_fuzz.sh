#!/usr/bin/env bash
# Fuzzes the report-file loader, the selection-formula parser and the picture check with libFuzzer for
# a bounded time each (FUZZ_SECONDS, default 60), seeded with the example and malformed reports, sample
# formulas and small pictures of each kind.
# Builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/. Exits non-zero on
# the first crash, hang (over 10 s for one input), leak or wrong kind of rejection; libFuzzer saves the
# input that caused it in build-fuzz/findings/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLRUN_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_report_loader fuzz_formula fuzz_picture
mkdir -p "$build/findings" "$build/corpus/report" "$build/corpus/formula" "$build/corpus/picture"
cp "$root"/examples/*.rpt "$here"/../malformed/*.rpt "$build/corpus/report/"
cp "$here"/seeds/formula/* "$build/corpus/formula/"
/usr/bin/convert -size 6x4 gradient:red-blue "$build/corpus/picture/small.png"
/usr/bin/convert -size 6x4 gradient:red-blue "$build/corpus/picture/small.jpg"
cp "$here"/seeds/picture/* "$build/corpus/picture/"
# A picture may decode to 120 MB within its limits; ASan keeps freed blocks in quarantine, which
# would count those against the memory limit as if they were live.
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=32
for target in report_loader formula picture; do
    corpus="$build/corpus/${target%_loader}"
    echo "fuzzing $target for $seconds s"
    "$build/tests/platform/reportrt/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$build/findings/$target-" -print_final_stats=1 \
        2>"$build/findings/$target.log" || { tail -40 "$build/findings/$target.log"; exit 1; }
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/findings/$target.log" | sed "s/^/  /"
done
echo "fuzzing: no crash, hang or wrong rejection"
