# Sourced by the desktop tests, after end_to_end.sh and xvfb.sh: windows by title,
# numbered screenshots into $shots, and the named widgets the program reports when
# QUILLRUN_TEST_WIDGET_REPORT is set (exported here), found, clicked and read by name.
widgets=$work/widgets.tsv
export QUILLRUN_TEST_WIDGET_REPORT=$widgets
last_shot=
window_pid=

# Stops the program started last (by its pid), then the X server; run at exit.
stop_window() {
    if [ -n "$window_pid" ]; then kill "$window_pid" 2>/dev/null && wait "$window_pid" 2>/dev/null; fi
    window_pid=
}
stop_services() {
    stop_window
    stop_xvfb
}

# Runs a desktop program with only this display variable set, where its display cannot be opened,
# and checks that it ends with 69 and one line saying why, never with Qt's abort.
expect_display_refused() { # variable=value program [arguments...]
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" "${@:2}" >/dev/null 2>"$work/err"
    local status=$?
    [ "$status" -eq 69 ] || fail "$(basename "$2") with only $1 ended with $status, not 69: $(cat "$work/err")"
    if [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q "display" "$work/err"; then
        fail "$(basename "$2") with only $1 did not say why in one line: $(cat "$work/err")"
    fi
}

# An X display name that no server on this machine answers.
unused_display() {
    local n
    for n in $(seq 900 999); do
        if ! [ -e "/tmp/.X11-unix/X$n" ] && ! [ -e "/tmp/.X$n-lock" ]; then
            echo ":$n"
            return
        fi
    done
}

# Prints the ids of the visible windows of exactly this title, one a line. xdotool gives up with an
# X error (BadWindow) when a window disappears while it walks the window tree, as a closing dialog
# does: then the search runs again, for at most 20 seconds.
windows_named() { # title
    local found
    for _ in $(seq 200); do
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>&1)
        if ! grep -q 'X Error' <<<"$found"; then
            grep -E '^[0-9]+$' <<<"$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits (bounded) for a visible window of exactly this title and prints its id.
window_named() { # title
    local found
    for _ in $(seq 200); do
        found=$(windows_named "$1" | head -n1)
        [ -n "$found" ] && echo "$found" && return 0
        sleep 0.1
    done
    return 1
}

# Runs the check until it succeeds, for at most 20 seconds; otherwise fails with the description.
wait_for() { # description check...
    local description=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$description"
    return 1
}

same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

blank_picture() { [ "$(identify -format %k "$1")" -le 1 ]; }

# Saves the screen as a numbered step and fails on a picture of one colour; with "changed", also
# on a picture equal to the step before. A window may show before its first paint, and a busy
# machine paints late: such a picture is taken again, for at most 20 seconds.
shot() { # name [changed]
    local file=$shots/$1.png changed= deadline=$((SECONDS + 20))
    [ "${2:-}" = changed ] && [ -n "$last_shot" ] && changed=1
    while :; do
        /usr/bin/import -window root "$file" || {
            fail "no screenshot $1"
            return
        }
        if ! blank_picture "$file" && { [ -z "$changed" ] || ! same_picture "$last_shot" "$file"; }; then
            break
        fi
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.1
    done
    blank_picture "$file" && fail "the screenshot $1 is blank"
    if [ -n "$changed" ] && same_picture "$last_shot" "$file"; then
        fail "the screenshot $1 shows no change from $(basename "$last_shot")"
    fi
    last_shot=$file
}

# The reported line of a named widget: window, name, x, y, width, height, visible, enabled,
# checked, value.
widget() { # window name
    awk -F'\t' -v window="$1" -v name="$2" '$1 == window && $2 == name { print; exit }' "$widgets" 2>/dev/null
}
value_of() { widget "$1" "$2" | cut -f10; }
checked() { [ "$(widget "$1" "$2" | cut -f9)" = 1 ]; }
usable() { [ "$(widget "$1" "$2" | cut -f7-8)" = "1	1" ]; }
shows() { [ "$(value_of "$1" "$2")" = "$3" ]; }                     # window name value
shows_matching() { [[ "$(value_of "$1" "$2")" =~ $3 ]]; }             # window name pattern
is_visible() { [ "$(widget "$1" "$2" | cut -f7)" = 1 ]; }

# Clicks (once, or twice for a double click) at the centre of a visible, enabled widget.
click() { # window name [clicks]
    local window x y width height
    wait_for "no visible, enabled '$2' in '$1'" usable "$1" "$2" || return 1
    window=$(window_named "$1")
    read -r x y width height < <(widget "$1" "$2" | cut -f3-6)
    xdotool windowfocus --sync "$window" mousemove --sync $((x + width / 2)) $((y + height / 2)) \
        click --repeat "${3:-1}" --delay 80 1
}

# Gives the window the keyboard, then presses the keys (xdotool key names) one after another.
keys() { # window key...
    local window
    window=$(window_named "$1")
    [ -n "$window" ] || {
        fail "no window '$1' for the keys ${*:2}"
        return 1
    }
    xdotool windowfocus --sync "$window" key --delay 60 "${@:2}"
}

# Types text into the focused widget of the window.
type_into() { # window text
    xdotool windowfocus --sync "$(window_named "$1")" type --delay 15 "$2"
}

# Gives the program a home, XDG folders and a settings folder of the test's own.
private_home() {
    mkdir -p "$work/home" "$work/config" "$work/registry" "$work/runtime"
    chmod 700 "$work/runtime"
    export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime \
        QUILLRUN_REGISTRY_DIR=$work/registry
}

# Puts a program of this name in $work/bin that writes down what it was handed into $work/NAME.args:
# the number of arguments, then each on a line of its own.
recording_program() { # name
    mkdir -p "$work/bin"
    cat >"$work/bin/$1" <<RECORDER
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/$1.args.part" && mv "$work/$1.args.part" "$work/$1.args"
RECORDER
    chmod +x "$work/bin/$1"
}

# Writes the settings hive with these text values under the program's key.
write_hive() { # name value [name value...]
    local hive=$work/registry/HKEY_CURRENT_USER.hive
    printf '%s\n' 'QuillrunHive 1' '' '[Software]' '' '[Software\Orvane Tools]' '' \
        '[Software\Orvane Tools\Quillrun STD]' >"$hive"
    while [ $# -ge 2 ]; do
        printf '"%s" = sz "%s"\n' "$1" "$2" >>"$hive"
        shift 2
    done
    chmod 600 "$hive"
}
