# Sourced first by each end-to-end script:  . common.sh <script name> <path-to-parlevo>
#
# Sets exe, work (a temporary folder, removed at exit, holding XDG_CACHE_HOME too), app (a fresh
# application directory in it holding a copy of the program and its engine module: the program keeps its files beside itself), app_pids (the
# programs started, killed at exit) and xvfb_pid. Gives fail, start_xvfb, wait_end,
# close_window and screenshot.

e2e_name="$1"
exe="$(readlink -f "$2")"
work="$(mktemp -d)"
app="$work/app"
# The program's cache (the index of past days) in the run's folder, never the user's.
export XDG_CACHE_HOME="$work/cache"
xvfb_pid=""
app_pids=()

cleanup() {
    local p
    for p in "${app_pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# fail <words>: says what went wrong with the logs of the run (the programs', Xvfb's) and stops.
fail() {
    echo "$e2e_name: $*" >&2
    local f
    for f in "$work"/*.log; do
        [ -s "$f" ] && { echo "--- $(basename "$f")" >&2; cat "$f" >&2; }
    done
    exit 1
}

mkdir "$app"
cp "$exe" "$app/parlevo"
# The browser engine's module, which the program loads from beside itself when it needs it.
engine_module="$(dirname "$exe")/libparlevo-engine.so"
[ -e "$engine_module" ] && cp "$engine_module" "$app/"

# start_xvfb: starts an Xvfb of our own and exports DISPLAY.
#
# Not Xvfb -displayfd: runs that start at the same moment (the other end-to-end tests, other
# checkouts on the machine) can be given the same low number, and a server whose socket is
# already taken keeps running while clients reach the other one. A random high number that
# nothing listens on, and a server seen alive with its socket, avoid that.
start_xvfb() {
    local n try
    for try in $(seq 20); do
        n=$((200 + RANDOM % 5000))
        [ -e "/tmp/.X$n-lock" ] && continue
        grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp 2>"$work/xvfb.log" &
        xvfb_pid=$!
        for _ in $(seq 100); do
            [ -S "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        sleep 0.2
        if kill -0 "$xvfb_pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ] &&
            ! grep -q "already running\|failed" "$work/xvfb.log"; then
            export DISPLAY=":$n"
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    return 1
}

# wait_end <pid>: true once the process has ended (within ten seconds).
# type_pieces <piece>...: types each piece with a pause after it. xdotool types a character
# that is not on the keyboard by mapping a spare key to it for the moment: on a busy machine the
# program may read the map after the next character has taken that key, so such characters go
# one at a time.
type_pieces() {
    local piece
    for piece in "$@"; do
        xdotool type --delay 60 "$piece"
        sleep 0.25
    done
}

wait_end() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# close_window <window id>: the close request a window manager sends for the close box.
close_window() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$1"
}

# screenshot <file.png>: the whole screen, for a person to look at; a failure only says so.
screenshot() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/screenshot.py" "$1" || echo "$e2e_name: no screenshot taken" >&2
}
