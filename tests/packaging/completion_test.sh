#!/usr/bin/env bash
# Loads the bash completion into bash and asks it what a user's Tab would get.
set -uo pipefail
source "$(dirname "$0")/../support/end_to_end.sh"
# shellcheck source=/dev/null
source "$source_dir/packaging/quillrun.bash-completion" || fail "the completion does not load"
complete -p quillrun >/dev/null || fail "no completion registered for quillrun"

completions() { # the command line's words; the last is the one being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _quillrun
    local IFS='|'
    echo "${COMPREPLY[*]}"
}

expect() { # expected, words...
    local expected=$1
    shift
    local got
    got=$(completions "$@")
    [ "$got" = "$expected" ] || fail "completing '$*': expected '$expected', got '$got'"
}

expect PDF quillrun -b -ft P
expect PDF quillrun -b /FT p
expect 'XLS|XLSDATAONLY' quillrun -ft xl
expect 'EXPORT|EMAIL' quillrun -d E
expect 'ACCESSDATABASEPASSWORD|ACCESSWORKGROUPSECURITY|ACCESSBOTHDATABASEWORKGROUP' quillrun -dc ACC
expect 'MAPI' quillrun -e m
expect '' quillrun -pw ''

mkdir -p "$work/reports/sub dir"
touch "$work/reports/sales.rpt" "$work/reports/Sales Summary.RPT" "$work/reports/notes.txt"
cd "$work/reports"
got=$(completions quillrun -b -rn '' | tr '|' '\n' | sort | tr '\n' '|')
[ "$got" = "Sales Summary.RPT|sales.rpt|sub dir|" ] || fail "-rn offers '$got'"

# After -p, the parameters of the report named by -rn.
mkdir "$work/ex"
cp "$source_dir"/examples/sales-parameters.rpt "$work/ex/"
report="$work/ex/sales-parameters.rpt"
expect 'Period=|Countries=|MaxQuantity=' "$quillrun" -b -rn "$report" -p ''
expect 'MaxQuantity=' "$quillrun" -b -rn "[$report]" -p m
expect '' "$quillrun" -b -rn "$report" -p Period=

# Every switch that --help lists is offered after "-".
offered="|$(completions quillrun -)|"
for switch in $("$quillrun" --help | grep -oE '(^|[ ,])--?[a-z][a-z0-9]*' | tr -d ' ,' | sort -u); do
    [[ $offered == *"|$switch|"* ]] || fail "completion does not offer $switch"
done

finish bash_completion
