#!/usr/bin/env bash
# Installs what Quillrun needs on Debian 12, asking apt only for packages that are missing.
#   bash scripts/setup.sh           building and running the program (scripts/run-example.sh)
#   bash scripts/setup.sh package   that, and building the Debian package (scripts/build-deb.sh)
#   bash scripts/setup.sh test      all of that, the test suite, the fuzzing script and the benchmarks
set -euo pipefail

build_and_run=(
    cmake g++ make pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc libsodium-dev libsqlite3-dev unixodbc-dev
    # the windows' icon is an SVG, drawn by Qt's SVG icon engine; SVG pictures in reports are drawn
    # by Qt's SVG renderer
    libqt6svg6 qt6-svg-dev
    libcurl4-openssl-dev libgmime-3.0-dev ca-certificates
    # page layout: a font fontconfig finds (without one, PDFs come out without text)
    fontconfig fonts-dejavu-core
    # PDF: fonts found through fontconfig, shaped and subset with HarfBuzz, measured with FreeType;
    # streams deflated by zlib, and by libdeflate when they fit in memory whole
    libfontconfig-dev libfreetype-dev libharfbuzz-dev libfribidi-dev zlib1g-dev libdeflate-dev
    # spreadsheet and word-processor exports
    libxlsxwriter-dev libzip-dev
    # printing
    libcups2-dev
    # the example databases are built from SQL text
    sqlite3
)
packaging=(dpkg-dev file lintian)
tests=(
    googletest libgtest-dev libgmock-dev
    clang-format git
    poppler-utils qpdf libxml2-utils libreoffice-calc libreoffice-writer
    # printing: a private scheduler, a PDF-writing queue, and ipptool to read a job's options back
    cups printer-driver-cups-pdf cups-ipp-utils
    python3 python3-aiosmtpd openssl
    # desktop programs on a private X server, their screenshots, and another window to cover them
    xvfb xdotool imagemagick x11-utils
    postgresql-15 odbc-postgresql libsqliteodbc
    # the manual pages (tests/packaging)
    groff-base
    # the desktop entry (tests/packaging)
    desktop-file-utils
    # fuzzing (tests/platform/reportrt/fuzz/run_fuzz.sh)
    clang
    # fonts for Devanagari and Chinese, which the PDF test draws through fallback fonts, and
    # OpenType fonts with PostScript outlines
    fonts-lohit-deva fonts-wqy-microhei fonts-urw-base35
    # benchmarks (valgrind counts the layout's instructions), and the PDF library the PDF export is
    # compared with
    libbenchmark-dev time hyperfine python3-reportlab valgrind
    # a burst as a job array on a private Slurm (tests/startup/slurm_burst_test.sh)
    slurm-wlm munge
)

case "${1:-}" in
"") packages=("${build_and_run[@]}") ;;
package) packages=("${build_and_run[@]}" "${packaging[@]}") ;;
test) packages=("${build_and_run[@]}" "${packaging[@]}" "${tests[@]}") ;;
*)
    echo "usage: bash scripts/setup.sh [package|test]" >&2
    exit 64
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
        exit 77
    fi
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
