#!/usr/bin/env bash
# A display variable that names nothing (a stale DISPLAY in tmux or ssh, a compositor gone):
# the program prints its one line naming the display it could not reach and exits 1, never
# Qt's abort; --export needs no display and writes its picture all the same, a plain log and an
# HTML one (drawn by the engine, offscreen).
#
#   bash dead_display.sh <path-to-parlevo>
set -euo pipefail
. "$(dirname "$0")/common.sh" dead_display "$1"

# A display number nothing listens on, and a Wayland socket name nobody made.
n=59
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
runtime="$work/runtime"
mkdir -m 700 "$runtime"

# expect_refused <what> <message part> <env assignments...>: exit 1, the one line, no core.
expect_refused() {
    local what="$1" says="$2"
    shift 2
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$runtime" "$@" \
        "$app/parlevo" >"$work/out.log" 2>"$work/err.log" || status=$?
    [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
    [ "$(wc -l <"$work/err.log")" -eq 1 ] || fail "$what: not one line on standard error"
    grep -q "^parlevo: 画面に接続できません (.*) / cannot open a display (.*$says" "$work/err.log" ||
        fail "$what: the message does not say $says"
    [ -s "$work/out.log" ] && fail "$what: something on standard output"
    return 0
}
expect_refused "DISPLAY=:$n" "could not connect to DISPLAY=:$n" DISPLAY=":$n"
expect_refused "WAYLAND_DISPLAY=wayland-9" "could not connect to WAYLAND_DISPLAY=wayland-9" WAYLAND_DISPLAY=wayland-9
expect_refused "both dead" "WAYLAND_DISPLAY=wayland-9; could not connect to DISPLAY=:$n" \
    WAYLAND_DISPLAY=wayland-9 DISPLAY=":$n"
expect_refused "QT_QPA_PLATFORM=wayland with a DISPLAY" "QT_QPA_PLATFORM=wayland; WAYLAND_DISPLAY is not set" \
    QT_QPA_PLATFORM=wayland DISPLAY=":$n"
# Nothing was written beside the program: it ended before its application directory.
[ -z "$(ls "$app" | grep -v '^parlevo$\|^libparlevo-engine.so$' || true)" ] || fail "files were written beside the program: $(ls "$app")"

# The export runs with the dead display all the same.
printf '\x91\xe5\x83\xe3\x81\x84\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r\n' >"$work/room.txt"
printf '<b>\x91\xe5\x83\xe3</b>\x81\x84\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd<br>\r\n' >"$work/room.htm"
for log in room.txt room.htm; do
    status=0
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$n" XDG_RUNTIME_DIR="$runtime" \
        "$app/parlevo" --export "$work/$log.png" "$work/$log" >"$work/export.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "--export $log with DISPLAY=:$n: exit status $status"
    head -c 8 "$work/$log.png" | xxd -p | grep -q '^89504e470d0a1a0a$' || fail "--export $log: no PNG written"
done
echo "dead_display: ok"
