#!/usr/bin/env bash
# Times a PDF export of 10,000 records (about 200 A4 pages) side by side with two references:
# LibreOffice converting the same records from CSV to PDF, and a bare QPdfWriter loop drawing the
# same text runs without layout (the cost floor); then the peak memory of 100,000 records.
# Usage: bench/page_export_bench.sh [build folder]   (default: builds a Release tree in build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
bench_build "${1:-}" quillrun bare_pdf_loop
quillrun="$build/quillrun"
bare="$build/bench/bare_pdf_loop"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
offscreen_session "$work"

# seconds and peak kilobytes of a command
measure() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
        { echo "failed: $* ($(tail -3 "$work/stderr"))" >&2; exit 1; }
    cat "$work/time"
}

sales_db 10000 "$work/sales.db"
cp examples/sales.rpt "$work/"
"$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft CSV -fn "[$work/records.csv]" >/dev/null 2>&1

read -r ours ours_kb < <(measure "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft PDF -fn "[$work/quillrun.pdf]")
pages=$(pdfinfo "$work/quillrun.pdf" | awk '/^Pages:/ {print $2}')
read -r floor floor_kb < <(measure "$bare" "$work/records.csv" "$work/bare.pdf")
mkdir -p "$work/office"
cp "$work/records.csv" "$work/office/records.csv"
# A fresh LibreOffice profile makes the first start slow: time that once, then a warm conversion.
read -r office_cold _ < <(measure libreoffice --headless -env:UserInstallation="file://$work/profile" \
    --convert-to pdf --outdir "$work/office" "$work/office/records.csv")
read -r office office_kb < <(measure libreoffice --headless -env:UserInstallation="file://$work/profile" \
    --convert-to pdf --outdir "$work/office" "$work/office/records.csv")
office_pages=$(pdfinfo "$work/office/records.pdf" | awk '/^Pages:/ {print $2}')

sales_db 100000 "$work/sales.db"
read -r big big_kb < <(measure "$quillrun" -b -rn "[$work/sales.rpt]" -d EXPORT -ft PDF -fn "[$work/big.pdf]")
big_pages=$(pdfinfo "$work/big.pdf" | awk '/^Pages:/ {print $2}')

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
printf '%-44s %8s %8s %10s\n' "10,000 records to PDF" seconds pages "peak MB"
printf '%-44s %8s %8s %10d\n' "quillrun (layout, two passes for page N of M)" "$ours" "$pages" $((ours_kb / 1024))
printf '%-44s %8s %8s %10d\n' "bare QPdfWriter loop (no layout)" "$floor" "$pages" $((floor_kb / 1024))
printf '%-44s %8s %8s %10d\n' "LibreOffice CSV to PDF, warm profile" "$office" "$office_pages" $((office_kb / 1024))
printf '%-44s %8s\n' "LibreOffice CSV to PDF, first start" "$office_cold"
echo "quillrun vs LibreOffice: $(ratio "$office" "$ours")x faster warm, $(ratio "$office_cold" "$ours")x on a first start (goal: at least 10x)"
echo "quillrun vs the floor:   $(ratio "$ours" "$floor")x the floor's time (goal: within 2x)"
echo "100,000 records to PDF: $big s, $big_pages pages, peak $((big_kb / 1024)) MB (goal: under 300 MB)"
