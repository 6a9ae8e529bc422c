#!/usr/bin/env bash
# One copy per application directory, and a dead copy never taken for a running one:
#
#   bash one_copy.sh <path-to-parlevo>
#
# 1. Two copies started at the same instant, ten times: one window; the other start ends with
#    status 0 (it brought that window forward) and shows no box of its own.
# 2. A copy killed and not yet reaped by its parent (a zombie: it exists for kill(pid, 0), holds
#    nothing): the next start opens its own window and takes the lock.
set -euo pipefail

. "$(dirname "$0")/common.sh" one_copy "$1"
start_xvfb || fail "Xvfb did not start"
export QT_QPA_PLATFORM=xcb
# The socket goes to a runtime folder of the test's own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# windows_of <pid>: the ids of the process's visible windows of the program's name (its main
# window; a message box has that title too).
windows_of() {
    xdotool search --all --onlyvisible --pid "$1" --name '^Parlevo$' 2>/dev/null || true
}

# window_of <pid>: the id of the program's visible main window, waited for (30 s). Polled, not
# xdotool's --sync: a search that meets a window destroyed meanwhile (the killed copy's) ends
# with an X error.
window_of() {
    local wid
    for _ in $(seq 300); do
        wid="$(windows_of "$1" | head -n1)"
        [ -n "$wid" ] && echo "$wid" && return 0
        sleep 0.1
    done
    return 1
}

# lock_pid: the process number the directory's lock names.
lock_pid() {
    head -n1 "$app/parlevo.lock" 2>/dev/null || true
}

# close_and_wait <pid> <wid>: the close request, then the end with status 0.
close_and_wait() {
    close_window "$2" || fail "cannot send the close request"
    wait_end "$1" || fail "the program did not end after the close request"
    wait "$1" || fail "the program ended with status $? after the close request"
}

# 1. Two at the same instant: both wait for one file to appear, looking for it without a pause.
for try in $(seq 10); do
    gate="$work/gate-$try"
    (until [ -e "$gate" ]; do :; done; exec "$app/parlevo") >"$work/a-$try.log" 2>&1 &
    a=$!
    (until [ -e "$gate" ]; do :; done; exec "$app/parlevo") >"$work/b-$try.log" 2>&1 &
    b=$!
    app_pids+=("$a" "$b")
    sleep 0.2
    : >"$gate"
    # The loser ends on its own, with status 0; the winner keeps its window.
    winner="" loser=""
    for _ in $(seq 200); do
        if ! kill -0 "$a" 2>/dev/null; then winner=$b loser=$a; break; fi
        if ! kill -0 "$b" 2>/dev/null; then winner=$a loser=$b; break; fi
        sleep 0.1
    done
    if [ -z "$loser" ]; then
        boxes="a: $(windows_of "$a" | wc -l) window(s), b: $(windows_of "$b" | wc -l) window(s)"
        fail "try $try: both starts still run after 20 s ($boxes: a box saying it runs already, or two copies)"
    fi
    status=0
    wait "$loser" || status=$?
    [ "$status" = 0 ] || fail "try $try: the start that found the other ended with status $status"
    wid="$(window_of "$winner")" || fail "try $try: the winner's window did not appear"
    [ "$(windows_of "$winner" | wc -l)" = 1 ] || fail "try $try: the winner shows more than its window"
    [ "$(lock_pid)" = "$winner" ] || fail "try $try: the lock names $(lock_pid), not the winner $winner"
    close_and_wait "$winner" "$wid"
    rm -f "$gate"
done
echo "one_copy: ten starts at the same instant, one window each time, no message"

# 2. A zombie's lock: the parent (python) never reaps the killed copy while the next start runs.
python3 -c 'import subprocess, sys, time
p = subprocess.Popen(sys.argv[1:])
print(p.pid, flush=True)
time.sleep(600)' "$app/parlevo" >"$work/parent.out" 2>"$work/parent.log" &
parent=$!
app_pids+=("$parent")
for _ in $(seq 100); do
    [ -s "$work/parent.out" ] && break
    sleep 0.1
done
zombie="$(head -n1 "$work/parent.out")"
[ -n "$zombie" ] || fail "the parent did not start the program"
app_pids+=("$zombie")
window_of "$zombie" >/dev/null || fail "the first window did not appear"
kill -9 "$zombie"
state=""
for _ in $(seq 100); do
    state="$(sed 's/.*) //' "/proc/$zombie/stat" 2>/dev/null | cut -d' ' -f1)"
    [ "$state" = Z ] && break
    sleep 0.1
done
[ "$state" = Z ] || fail "the killed copy is not a zombie (state '$state')"
kill -0 "$zombie" || fail "the zombie cannot be seen by kill -0"
"$app/parlevo" >"$work/after-zombie.log" 2>&1 &
next=$!
app_pids+=("$next")
wid="$(window_of "$next")" || fail "no window after the zombie's lock"
sleep 0.5
[ "$(lock_pid)" = "$next" ] || fail "the lock names $(lock_pid), not the new copy $next (the zombie taken for a running copy)"
[ "$(windows_of "$next" | wc -l)" = 1 ] || fail "the start after the zombie shows more than its window"
close_and_wait "$next" "$wid"
kill "$parent" 2>/dev/null || true
wait "$parent" 2>/dev/null || true
echo "one_copy: a killed copy not yet reaped is not taken for a running one"
