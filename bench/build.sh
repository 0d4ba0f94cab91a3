# Sourced by the benchmarks, from the top of the source tree.

# Builds the targets and sets $build to the tree's absolute path. With no folder given, configures
# a Release tree in build-release first.
bench_build() { # folder-or-empty target...
    local folder=$1
    shift
    if [ -z "$folder" ]; then
        folder=build-release
        cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF >/dev/null
    fi
    cmake --build "$folder" -j"$(nproc)" --target "$@" >/dev/null
    build=$(realpath "$folder")
}

# Lets Qt programs run without a display, with a private runtime folder inside the work folder.
offscreen_session() { # work folder
    mkdir -m 700 "$1/xdg"
    export XDG_RUNTIME_DIR="$1/xdg" QT_QPA_PLATFORM=offscreen
}

# Sets $work to a new folder removed when the benchmark ends.
bench_work_folder() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

# Runs the command with its output thrown away and prints the seconds it took.
seconds() { # command...
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
