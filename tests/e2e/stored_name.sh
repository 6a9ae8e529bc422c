#!/usr/bin/env bash
# A room saved under a name CP932 stores in another form comes back at the next start, on a
# real X server (Xvfb): open the room editor from the menu, type 朝〜夜.dat as its file name
# (U+301C, as Linux input methods type the wave dash) and a title, press OK, close; start
# again with no log of today, close: the new log's header holds the title of that room.
#
#   bash stored_name.sh <path-to-parlevo> [directory for screenshots]
#
# Needs Xvfb, xdotool and python3 (for the close request through libX11 with ctypes);
# screenshots, when asked for, need imagemagick's import.
set -euo pipefail

exe="$(readlink -f "$1")"
shots="${2:-}"
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "stored_name: $*" >&2
    for f in "$work"/app*.log "$work"/xvfb.log; do
        [ -s "$f" ] && { echo "--- $(basename "$f")" >&2; cat "$f" >&2; }
    done
    exit 1
}

shot() {
    [ -n "$shots" ] && { import -window root "$shots/$1.png" || true; }
    return 0
}

mkdir "$work/app"
cp "$exe" "$work/app/parlevo"

# A server of our own on a free display.
. "$(dirname "$0")/xserver.sh"
start_xvfb || fail "Xvfb did not start"


start() { # $1: run number
    QT_QPA_PLATFORM=xcb "$work/app/parlevo" >"$work/app$1.log" 2>&1 &
    app_pid=$!
    wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^Parlevo$' | head -n1)" || fail "no window appeared"
    [ -n "$wid" ] || fail "no window appeared"
    xdotool windowfocus --sync "$wid"
    sleep 0.5
}

stop() {
    close_window "$wid" || fail "cannot close the window"
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after the close request"
    wait "$app_pid" || fail "the program ended with an error"
    app_pid=""
}

# Run 1: the editor by its menu key (データ編集, Ctrl+D).
start 1
shot 1-window
xdotool key ctrl+d
editor="$(timeout 10 xdotool search --sync --onlyvisible --name '^データ設定$' | head -n1)" || fail "the editor did not open"
xdotool windowfocus --sync "$editor"
sleep 0.5
# The file name box has the focus; the title box is next in the tab order.
xdotool key ctrl+a
xdotool type --delay 40 "朝〜夜.dat"
xdotool key Tab ctrl+a
xdotool type --delay 40 "e2e部屋"
sleep 0.3
shot 3-editor
# OK (Command5) stands at 5640,4680 twips, 1215 x 375, in a window 8325 twips wide.
eval "$(xdotool getwindowgeometry --shell "$editor")"
x=$(( (5640 + 1215 / 2) * WIDTH / 8325 ))
y=$(( (4680 + 375 / 2) * WIDTH / 8325 ))
xdotool mousemove --window "$editor" "$x" "$y" click 1
sleep 0.5
shot 4-saved
xdotool search --onlyvisible --name '^データ設定$' >/dev/null && fail "the editor is still open after OK"
stop

python3 - "$work/app" <<'PY' || fail "run 1 did not store the room as expected"
import os, sys
app = sys.argv[1]
names = os.listdir(os.path.join(app, "data"))
if names != ["朝～夜.dat"]:
    sys.exit("data/ holds %r" % names)
settings = open(os.path.join(app, "init.ini"), "rb").read()
if not settings.startswith('"2.0","朝～夜.dat",'.encode("cp932")):
    sys.exit("init.ini holds %r" % settings)
PY

# Run 2: no log of today, so the new log begins with the loaded room's header.
rm -f "$work/app/log/"*
start 2
shot 5-second-run
stop

python3 - "$work/app" <<'PY' || fail "run 2 did not load the room"
import os, sys
app = sys.argv[1]
logs = os.listdir(os.path.join(app, "log"))
if len(logs) != 1:
    sys.exit("log/ holds %r" % logs)
text = open(os.path.join(app, "log", logs[0]), "rb").read().decode("cp932")
if not text.startswith("【チャット e2e部屋 ルーム - "):
    sys.exit("the log begins %r" % text[:60])
settings = open(os.path.join(app, "init.ini"), "rb").read()
if not settings.startswith('"2.0","朝～夜.dat",'.encode("cp932")):
    sys.exit("init.ini holds %r after run 2" % settings)
print("stored_name: the room saved as 朝〜夜.dat came back at the next start")
PY
