# Sourced by the end-to-end scripts: start_xvfb starts an Xvfb of our own and exports DISPLAY;
# close_window asks a window to close as a window manager would.
# Needs $work (the script's temporary folder) and sets $xvfb_pid.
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

# close_window <window id>: the close request a window manager sends for the close box.
close_window() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$1"
}
