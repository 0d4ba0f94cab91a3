# Sourced by the end-to-end test scripts, whose arguments are the program and the source tree.
# Gives them a work folder removed at exit (after the script's own stop_services, if it defines
# one), fail and finish, and the example sales report with its database.
quillrun=$1
source_dir=$2
work=$(mktemp -d)
on_exit() {
    if declare -F stop_services >/dev/null; then stop_services; fi
    rm -rf "$work"
}
trap on_exit EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset DISPLAY

copy_sales_example() {
    cp "$source_dir/examples/sales.rpt" "$work/"
    sqlite3 -bail "$work/sales.db" <"$source_dir/examples/sales.sql" || exit 1
}

finish() { # name
    if [ "$failures" -eq 0 ]; then echo "$1: all checks passed"; fi
    exit $((failures > 0))
}
