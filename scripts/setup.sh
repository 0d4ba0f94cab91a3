#!/usr/bin/env bash
# Installs what building, testing and benchmarking Quillrun need on Debian 12.
# Idempotent: asks apt only for packages that are missing.
set -euo pipefail

packages=(
    # build
    cmake g++ make pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc libsodium-dev libsqlite3-dev
    libcurl4-openssl-dev libgmime-3.0-dev ca-certificates
    # page layout: a font fontconfig finds (without one, PDFs come out without text)
    fontconfig fonts-dejavu-core
    # spreadsheet and word-processor exports
    libxlsxwriter-dev libzip-dev
    # printing
    libcups2-dev
    # tests
    googletest libgtest-dev libgmock-dev
    sqlite3 clang-format git
    poppler-utils qpdf libxml2-utils libreoffice-calc libreoffice-writer
    cups printer-driver-cups-pdf
    python3 python3-aiosmtpd openssl
    # desktop programs on a private X server, and their screenshots
    xvfb xdotool imagemagick
    postgresql-15 odbc-postgresql libsqliteodbc
    # fuzzing (tests/platform/reportrt/fuzz/run_fuzz.sh)
    clang
    # benchmarks
    libbenchmark-dev time
)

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
