#!/usr/bin/env bash
# A room saved under a name CP932 stores in another form comes back at the next start, on a
# real X server (Xvfb): open the room editor from the menu, type 朝〜夜.dat as its file name
# (U+301C, as Linux input methods type the wave dash) and a title, press OK, close; start
# again with no log of today, close: the new log's header holds the title of that room.
#
#   bash stored_name.sh <path-to-parlevo> [directory for screenshots]
#
# Needs Xvfb, xdotool and python3 (the close request and the screenshots go through libX11 with
# ctypes).
set -euo pipefail

shots="${2:-}"
. "$(dirname "$0")/common.sh" stored_name "$1"
start_xvfb || fail "Xvfb did not start"

shot() {
    [ -n "$shots" ] && screenshot "$shots/$1.png"
    return 0
}

start() { # $1: run number
    QT_QPA_PLATFORM=xcb "$app/parlevo" >"$work/app$1.log" 2>&1 &
    app_pid=$!
    app_pids+=("$app_pid")
    wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^Parlevo$' | head -n1)" || fail "no window appeared"
    [ -n "$wid" ] || fail "no window appeared"
    xdotool windowfocus --sync "$wid"
    sleep 0.5
}

stop() {
    close_window "$wid" || fail "cannot close the window"
    wait_end "$app_pid" || fail "the program did not end after the close request"
    wait "$app_pid" || fail "the program ended with an error"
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
type_pieces 朝 〜 夜 .dat
xdotool key Tab ctrl+a
type_pieces e2e 部 屋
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

python3 - "$app" <<'PY' || fail "run 1 did not store the room as expected"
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
rm -f "$app/log/"*
start 2
shot 5-second-run
stop

python3 - "$app" <<'PY' || fail "run 2 did not load the room"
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
