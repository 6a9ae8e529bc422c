#!/usr/bin/env bash
# Under a limit on its address space (prlimit --as=1.5 GiB): the program given a log of 20 MB of
# bare CR (a line each) shows it, the view holding a window of its end, and SIGTERM writes it
# back whole; given 200 MB of bare CR, more than it could keep and write there, it answers it as
# an unreadable log: the window comes up with a new log, and SIGTERM ends it normally, the old
# file whole and the new log beside it. (Without the browser engine's start, which reserved some
# 2.6 GB for its OpenGL context, 200 MB fits in 4 GiB: the limit is what the program now needs.)
# A plain room's start under 2.5 GB (where the engine's start used to crash in the GL driver)
# shows the window; with the preview shown there, the engine is not started (it would need some
# 4.3 GB) and the window goes on.
#
#   bash memory_limit.sh <path-to-parlevo>
set -euo pipefail
. "$(dirname "$0")/common.sh" memory_limit "$1"
command -v prlimit >/dev/null || fail "prlimit (util-linux) is missing"
# A sanitized build reserves terabytes of address space for its shadow memory at start: no
# limit of a few GiB can hold it, so the run is skipped there (77: skipped, for ctest).
if ldd "$1" 2>/dev/null | grep -q 'libasan'; then
    echo "memory_limit: skipped: a sanitized build cannot start under a limit on its address space"
    exit 77
fi
start_xvfb || fail "Xvfb did not start"
day="$(date +%Y%m%d)"
mkdir -p "$app/log"

# run_limited <what> [limit]: starts the program under the limit (1.5 GiB unless given), waits for
# its window, ends it with SIGTERM.
run_limited() {
    QT_QPA_PLATFORM=xcb prlimit --as="${2:-$((3 << 29))}" "$app/parlevo" >"$work/app.log" 2>&1 &
    app_pid=$!
    app_pids+=("$app_pid")
    wid="$(timeout 60 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Parlevo$' | head -n1)" || true
    if [ -z "$wid" ]; then
        status=0
        kill -0 "$app_pid" 2>/dev/null || wait "$app_pid" || status=$?
        fail "$1: no window appeared (exit status $status)"
    fi
    if [ -n "${3:-}" ]; then
        sleep "$3" # the window's start is over: a preview, if any, has started or said why not
        kill -0 "$app_pid" 2>/dev/null || fail "$1: the program ended after its window appeared"
    fi
    kill -TERM "$app_pid"
    wait_end "$app_pid" || fail "$1: SIGTERM did not end the program"
    status=0
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || fail "$1: the program ended with status $status"
}

run_limited "a plain room under 2.5 GB" 2500000000
# With the preview shown, too little for the engine: the preview says so, the window goes on.
printf '[Form1]\npreviewForText=true\n' >"$app/window.ini"
run_limited "the preview shown under 2.5 GB" 2500000000 5
# The engine's module missing beside the program (a copy of the program alone): the same.
if [ -e "$app/libparlevo-engine.so" ]; then
    mv "$app/libparlevo-engine.so" "$work/"
    run_limited "the preview shown without the engine's module" unlimited 5
    mv "$work/libparlevo-engine.so" "$app/"
fi
rm "$app/window.ini"

python3 -c 'import sys; open(sys.argv[1], "wb").write(b"\r" * 20_000_000)' "$app/log/$day.txt"
run_limited "20 MB"
[ -e "$app/log/$day-2.txt" ] && fail "20 MB: the log was answered as unreadable"
python3 - "$app/log/$day.txt" <<'PY' || fail "20 MB: the log written back is not the one read"
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if data == b"\r" * 20_000_000 + b"\r\n" else "%d bytes" % len(data))
PY

python3 -c 'import sys; open(sys.argv[1], "wb").write(b"\r" * 200_000_000)' "$app/log/$day.txt"
before="$(md5sum <"$app/log/$day.txt")"
run_limited "200 MB"
[ "$(md5sum <"$app/log/$day.txt")" = "$before" ] || fail "the log that could not be shown was changed"
grep -q "ルーム" <(iconv -f CP932 -t UTF-8 "$app/log/$day-2.txt") ||
    fail "the new log was not written beside the old one"
echo "memory_limit: a plain room under 2.5 GB starts; under 1.5 GiB of address space, 20 MB of bare CR shown and kept; 200 MB: a new log, the old one whole"
