#!/usr/bin/env bash
# Start-up of runs that never mail, side by side in one hyperfine run (RUNS runs each, default 30):
#   quillrun --version, and a CSV export of the sales example (360 records)
#   startup_floor            a program that does nothing, linked to the same shared libraries
#   startup_floor_with_mail  the same plus the mail libraries (GMime, GLib's objects, curl), which
#                            every run loaded before the mail session became a component of its own
# Goal: a run that never mails within 1.1x the floor of its own libraries.
# Usage: bench/startup.sh [build folder]   (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" quillrun startup_floor startup_floor_with_mail
runs=${RUNS:-30}
bench_work_folder
offscreen_session "$work"
cp examples/sales.rpt "$work/"
sqlite3 -bail "$work/sales.db" <examples/sales.sql

for program in quillrun bench/startup_floor bench/startup_floor_with_mail; do
    echo "$program: $(ldd "$build/$program" | wc -l) shared objects"
done
hyperfine --style basic -N --warmup 3 --runs "$runs" --export-json "$work/times.json" \
    -n "quillrun --version" "$build/quillrun --version" \
    -n "CSV export" "$build/quillrun -b -rn [$work/sales.rpt] -d EXPORT -ft CSV -fn [$work/sales.csv]" \
    -n floor "$build/bench/startup_floor" \
    -n "floor with mail libraries" "$build/bench/startup_floor_with_mail" >&2

/usr/bin/python3 - "$work/times.json" <<'PY'
import json, statistics, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
def wall(name): return 1000 * statistics.median(results[name]["times"])
def cpu(name): return 1000 * (results[name]["user"] + results[name]["system"])
print(f"{'':<28} {'wall ms (median)':>17} {'CPU ms (mean)':>14}")
for name in results:
    print(f"{name:<28} {wall(name):>17.1f} {cpu(name):>14.1f}")
# CPU time, as other engineers' builds and tests share the machine and stretch the wall clock.
floor = cpu("floor")
print(f"quillrun --version: {cpu('quillrun --version') / floor:.2f}x the floor's CPU (goal: within 1.1x)")
print(f"CSV export:         {cpu('CSV export') / floor:.2f}x the floor's CPU (its work included)")
print(f"the mail libraries would add {cpu('floor with mail libraries') - floor:.1f} ms of CPU to every run")
PY
