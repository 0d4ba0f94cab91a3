#!/usr/bin/env bash
# Builds the Debian package from the build tree and reads it back with dpkg-deb and lintian: where
# the files land, that the manual names the package's paths, what the package depends on, and what
# Debian's checks say.
set -uo pipefail
build=$3
source "$(dirname "$0")/../support/end_to_end.sh"

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack -G DEB"
    finish debian_package
fi
deb=$(ls "$work"/quillrun_*_amd64.deb)

[ "$(dpkg-deb -f "$deb" Package)" = quillrun ] || fail "package name $(dpkg-deb -f "$deb" Package)"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in ./usr/bin/quillrun ./usr/bin/quillrun-password ./usr/bin/quillrun-workgroup ./usr/share/man/man1/quillrun.1.gz \
    ./usr/share/bash-completion/completions/quillrun ./usr/share/doc/quillrun/README.md \
    ./usr/share/doc/quillrun/copyright ./usr/share/doc/quillrun/changelog.gz \
    ./usr/share/quillrun/examples/sales.rpt ./usr/share/quillrun/examples/sales.db \
    ./usr/libexec/quillrun/quillrun ./usr/libexec/quillrun/QuillrunSTD.html; do
    grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
! grep -v '^\./usr/' "$work/contents" || fail "the package puts files outside /usr"

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/quillrun.1.gz | gunzip >"$work/quillrun.1"
grep -q '^\.I /usr/share/quillrun/examples/$' "$work/quillrun.1" || fail "the packaged manual names other paths"

# Libraries found from the programs, and the plugins and font they load at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6core6 libqt6gui6 libqt6sql6 libsodium23 libcurl4 libgmime-3.0-0 \
    libqt6widgets6 libqt6sql6-sqlite libqt6sql6-odbc qt6-qpa-plugins libqt6svg6 fonts-dejavu-core; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
! grep -qE 'libgtest|libgmock|-dev( |,|$)' <<<"$depends" || fail "Depends holds what the programs do not need: $depends"
grep -qE '(^|, )xdg-utils( |,|$)' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks the desktop's opener"

# Debian's checks find no error; the programs bind at start with read-only relocations.
if ! lintian --fail-on none -I "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian did not run: $(cat "$work/lintian.log")"
fi
! grep '^E: ' "$work/lintian.log" || fail "lintian finds errors in the package"
! grep -E 'hardening-no-(bindnow|relro)' "$work/lintian.log" || fail "the programs lack the usual hardening"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quillrun/changelog.gz | gunzip >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's last entry is not the package's version"

# The installed window's web site command hands the opener the README the package installed.
root=$work/root
dpkg-deb -x "$deb" "$root"
source "$source_dir/tests/support/xvfb.sh"
source "$source_dir/tests/support/desktop.sh"
private_home
recording_program xdg-open
write_hive DefaultReportLocation "$root/usr/share/quillrun/examples/"
if start_xvfb; then
    PATH=$work/bin:$PATH QT_QPA_PLATFORM=xcb "$root/usr/bin/quillrun" >/dev/null 2>"$work/quillrun.err" &
    window_pid=$!
    if [ -n "$(window_named "Quillrun - Zudederu")" ]; then
        keys "Quillrun - Zudederu" alt+h o
        wait_for "the web site command opened nothing" test -s "$work/xdg-open.args"
        readme=file://$root/usr/share/doc/quillrun/README.md
        [ "$(cat "$work/xdg-open.args" 2>/dev/null)" = "1
$readme" ] || fail "the web site command opened '$(cat "$work/xdg-open.args" 2>/dev/null)', not $readme"
    else
        fail "the installed window did not open: $(cat "$work/quillrun.err")"
    fi
else
    fail "no X server for the installed window"
fi

finish debian_package
