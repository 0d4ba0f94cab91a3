#!/usr/bin/env bash
# Installs the build tree into a temporary DESTDIR and uses what was installed: the program on an
# installed example from another folder, the examples page's paths and command, and the manual
# pages, which must render without a warning and name every switch that --help lists.
set -uo pipefail
build=$3
source "$(dirname "$0")/../support/end_to_end.sh"

root=$work/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install"
    finish install_destdir
fi

for file in bin/quillrun bin/quillrun-password bin/quillrun-workgroup share/man/man1/quillrun.1.gz \
    share/man/man1/quillrun-password.1.gz \
    share/bash-completion/completions/quillrun share/doc/quillrun/README.md \
    share/applications/quillrun.desktop share/icons/hicolor/scalable/apps/quillrun.svg \
    share/quillrun/examples/sales.rpt share/quillrun/examples/sales.db share/quillrun/examples/sales.qwg; do
    [ -f "$root/usr/$file" ] || fail "not installed: /usr/$file"
done

# The window finds the help file and the workgroup tool beside the program it runs as.
programs=$(dirname "$(readlink -f "$root/usr/bin/quillrun")")
for file in QuillrunSTD.html quillrun-workgroup; do
    [ -f "$programs/$file" ] || fail "$file is not beside the installed program in $programs"
done
python3 "$source_dir/tests/support/check_html_links.py" --self-contained "$programs/QuillrunSTD.html" ||
    fail "the installed help file has links that do not resolve"

# The desktop entry starts a program the install put on PATH, and names the installed icon.
entry=$root/usr/share/applications/quillrun.desktop
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/usr/bin/$exec_program" ] || fail "the desktop entry starts '$exec_program', which is not installed in /usr/bin"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry names icon '$icon', which is not installed"

examples=$root/usr/share/quillrun/examples
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && "$root/usr/bin/quillrun" -b -rn "$examples/sales.rpt" -d EXPORT -ft CSV \
    -fn 'sales report.csv' 2>"$work/err") || fail "installed quillrun exited $?: $(cat "$work/err")"
orders=$(sqlite3 "$examples/sales.db" 'SELECT count(*) FROM orders')
lines=$(wc -l <"$work/elsewhere/sales report.csv")
[ "$lines" -eq $((orders + 1)) ] || fail "the installed example exported $lines lines for $orders orders"

# The installed examples page: the paths it names are installed, and its command runs from anywhere.
page=$root/usr/share/doc/quillrun/examples.md
for path in $(grep -oE '/usr/share/quillrun/[^` ]*' "$page" | sort -u); do
    [ -e "$root$path" ] || fail "the installed examples page names $path, which is not installed"
done
command=$(sed -n '/^```sh$/{n;p;q}' "$page")
(cd "$work/elsewhere" && PATH=$root/usr/bin:$PATH eval "${command//\/usr\//$root/usr/}" 2>"$work/err") ||
    fail "the installed examples page's command fails: $command: $(cat "$work/err")"

manuals=$root/usr/share/man/man1
for page in "$manuals"/*.1.gz; do
    warnings=$(zcat "$page" | groff -ww -man -Tutf8 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
    ! zgrep -n '@[A-Z_]*@' "$page" || fail "$(basename "$page") keeps a placeholder"
done
zgrep -q '^\.I /usr/share/quillrun/examples/$' "$manuals/quillrun.1.gz" || fail "the manual does not name the installed examples"

# Every switch --help lists is in the manual ("\-" is how a manual writes "-").
manual_text=$(zcat "$manuals/quillrun.1.gz" | sed 's/\\-/-/g')
switches=$("$root/usr/bin/quillrun" --help | grep -oE '(^|[ ,])--?[a-z][a-z0-9]*' | tr -d ' ,' | sort -u)
[ "$(wc -l <<<"$switches")" -gt 20 ] || fail "--help lists too few switches: $switches"
for switch in $switches; do
    grep -qE -- "(^|[ \"(])$switch([ \",]|\$)" <<<"$manual_text" || fail "the manual does not name $switch"
done

finish install_destdir
