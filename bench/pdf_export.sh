#!/usr/bin/env bash
# PDF of 100,000 records (the sales example, about 1,900 A4 pages), side by side in one run:
#   quillrun        the whole export: SQLite, layout (once; the pages wait for "Page N of M" in a
#                   temporary file), PDF writing
#   ReportLab       bench/reportlab_records.py, the same text runs from a CSV file, DejaVu Sans embedded
#   QPdfWriter      bench/BarePdfLoop.cpp, the same text runs drawn with Qt, no layout
#   content stream  bench/BareContentStreamLoop.cpp, the same text runs written straight into deflated
#                   content streams in a font every reader has: the physical floor
# Timings by hyperfine (RUNS runs each, default 3), then quillrun's peak memory at 100,000 and
# 1,000,000 records by /usr/bin/time. Goals: 5x faster than ReportLab, within 2x of the content-stream
# floor, under 60 MB at 1,000,000 records.
# Usage: bench/pdf_export.sh [build folder]   (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" quillrun bare_pdf_loop bare_content_stream_loop
runs=${RUNS:-3}
bench_work_folder
offscreen_session "$work"

sales_db 100000 "$work/sales.db"
cp examples/sales.rpt "$work/"
export_pdf() { # target
    echo "$build/quillrun -b -rn [$work/sales.rpt] -d EXPORT -ft PDF -fn [$1]"
}
"$build/quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft CSV -fn "[$work/records.csv]" >/dev/null 2>&1

hyperfine --style basic --runs "$runs" --export-json "$work/times.json" \
    -n quillrun "$(export_pdf "$work/quillrun.pdf")" \
    -n ReportLab "/usr/bin/python3 bench/reportlab_records.py $work/records.csv $work/reportlab.pdf" \
    -n QPdfWriter "$build/bench/bare_pdf_loop $work/records.csv $work/qt.pdf" \
    -n "content stream" "$build/bench/bare_content_stream_loop $work/records.csv $work/floor.pdf" >&2

for pdf in quillrun reportlab qt floor; do
    printf '%-10s %6s pages %6s KB\n' "$pdf" "$(pdfinfo "$work/$pdf.pdf" | awk '/^Pages:/ {print $2}')" \
        "$(($(stat -c %s "$work/$pdf.pdf") / 1024))"
done
qpdf --check "$work/quillrun.pdf" >/dev/null && echo "quillrun.pdf: qpdf --check clean"

/usr/bin/python3 - "$work/times.json" <<'PY'
import json, statistics, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
def wall(name): return statistics.median(results[name]["times"])
def cpu(name): return results[name]["user"] + results[name]["system"]
print(f"{'100,000 records to PDF':<16} {'wall s (median)':>16} {'CPU s (mean)':>14}")
for name in results:
    print(f"{name:<16} {wall(name):>16.2f} {cpu(name):>14.2f}")
# CPU time, as other engineers' builds and tests share the machine and stretch the wall clock.
print(f"quillrun vs ReportLab:      {cpu('ReportLab') / cpu('quillrun'):.1f}x less CPU (goal: at least 5x)")
print(f"quillrun vs content stream: {cpu('quillrun') / cpu('content stream'):.1f}x its CPU (goal: within 2x)")
print(f"quillrun vs QPdfWriter:     {cpu('QPdfWriter') / cpu('quillrun'):.1f}x less CPU")
PY

peak_mb() { # records
    sales_db "$1" "$work/sales.db"
    /usr/bin/time -f %M -o "$work/kb" $(export_pdf "$work/peak.pdf") >/dev/null 2>&1
    echo $(($(cat "$work/kb") / 1024))
}
echo "quillrun peak memory: $(peak_mb 100000) MB at 100,000 records, $(peak_mb 1000000) MB at 1,000,000 (goal: under 60 MB)"
