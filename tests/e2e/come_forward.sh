#!/usr/bin/env bash
# A second start on the same application directory brings the running window forward and ends
# quietly: the first window has the keyboard focus again, taken from another program's window,
# and the launcher's startup feedback for the second start is ended.
#
#   bash come_forward.sh <path-to-parlevo>
#
# First with no window manager: the focus asked for is the X server's input focus (xdotool
# getwindowfocus). Then, where openbox is installed, under it: the first window minimised comes
# back restored and active (_NET_ACTIVE_WINDOW). The other program is the same executable on an
# application directory of its own, which another copy's request must not touch.
set -euo pipefail

. "$(dirname "$0")/common.sh" come_forward "$1"
start_xvfb || fail "Xvfb did not start"
other="$work/other"
mkdir "$other"
cp "$exe" "$other/parlevo"
export QT_QPA_PLATFORM=xcb
# The socket goes to a runtime folder of the test's own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# window_of <pid>: the id of the program's visible main window.
window_of() {
    local wid
    wid="$(timeout 30 xdotool search --all --sync --onlyvisible --pid "$1" --name '^Parlevo$' | head -n1)" || return 1
    [ -n "$wid" ] && echo "$wid"
}

"$app/parlevo" >"$work/first.log" 2>&1 &
first_pid=$!
app_pids+=("$first_pid")
first_wid="$(window_of "$first_pid")" || fail "the first window did not appear"

"$other/parlevo" >"$work/other.log" 2>&1 &
other_pid=$!
app_pids+=("$other_pid")
other_wid="$(window_of "$other_pid")" || fail "the other program's window did not appear"
xdotool windowfocus --sync "$other_wid" || fail "cannot focus the other window"
[ "$(xdotool getwindowfocus)" = "$other_wid" ] || fail "the other window did not take the focus"

# The second start, as a launcher with startup feedback starts it: done within its own
# timeouts, exit status 0, no box of its own, and the launcher's feedback ended.
startup_id="come-forward-$$_TIME0"
python3 "$(dirname "$0")/startup_messages.py" "ID=$startup_id" >"$work/startup.out" 2>&1 &
listener_pid=$!
app_pids+=("$listener_pid")
for _ in $(seq 100); do
    grep -q '^ready$' "$work/startup.out" 2>/dev/null && break
    sleep 0.1
done
DESKTOP_STARTUP_ID="$startup_id" timeout 30 "$app/parlevo" >"$work/second.log" 2>&1 ||
    fail "the second start ended with status $?"
wait_end "$listener_pid" || true
grep -qxF "remove: ID=$startup_id" "$work/startup.out" || fail "the launcher's startup feedback was not ended"

focused=""
for _ in $(seq 50); do
    focused="$(xdotool getwindowfocus)"
    [ "$focused" = "$first_wid" ] && break
    sleep 0.1
done
[ "$focused" = "$first_wid" ] || fail "the first window did not take the focus (focus on $focused)"
kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended"
kill -0 "$other_pid" 2>/dev/null || fail "the other program ended"
# The running copy's window is still the only one on its directory.
# (--all: every condition, not any one)
[ "$(xdotool search --all --onlyvisible --pid "$first_pid" --name "^Parlevo$" | wc -l)" = 1 ] ||
    fail "the running copy shows more than its window"

# second_start <log name>: a second start on the first copy's directory, ending with status 0.
second_start() {
    timeout 30 "$app/parlevo" >"$work/$1.log" 2>&1 || fail "the second start ended with status $?"
}

if command -v openbox >/dev/null && command -v xprop >/dev/null; then
    openbox >"$work/openbox.log" 2>&1 &
    app_pids+=("$!")
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
    xdotool windowactivate --sync "$other_wid" 2>/dev/null || fail "cannot activate the other window"
    xdotool windowminimize --sync "$first_wid" || fail "cannot minimise the first window"
    xprop -id "$first_wid" WM_STATE | grep -q 'state: Iconic' || fail "the first window was not minimised"
    second_start second-wm
    active=""
    for _ in $(seq 50); do
        active="$(xdotool getactivewindow 2>/dev/null || true)"
        [ "$active" = "$first_wid" ] && break
        sleep 0.1
    done
    [ "$active" = "$first_wid" ] || fail "under openbox the first window did not become active (active: $active)"
    xprop -id "$first_wid" WM_STATE | grep -q 'state: Normal' || fail "under openbox the first window stayed minimised"
    echo "come_forward: under openbox the minimised window came back, active"
else
    echo "come_forward: openbox or xprop is not installed, the window manager's part is skipped"
fi

for wid in "$first_wid" "$other_wid"; do
    close_window "$wid" || fail "cannot send the close request"
done
wait_end "$first_pid" && wait_end "$other_pid" || fail "a program did not end after the close request"
wait "$first_pid" || fail "the first copy ended with an error"
echo "come_forward: the second start brought the running window forward and ended with status 0"
