#!/usr/bin/env bash
# The preview with logs that are hard to render, tried as a user would on a real X server
# (Xvfb): for each log of an HTML room, start the program on it with the preview shown (the
# choice kept in window.ini, so no key press can be lost on a busy machine), post a comment at
# once and close
# the window. The post must reach the log and the program must end
# within seconds while the engine is still rendering:
#  1. twelve lines each leaving <table><tr><td><div> open, then 1,500 posts;
#  2. a 30 MB log;
#  3. one line of 5 MB.
#
#   bash preview_heavy.sh <path-to-parlevo>
set -euo pipefail

. "$(dirname "$0")/common.sh" preview_heavy "$1"
start_xvfb || fail "Xvfb did not start"
day="$(date +%Y%m%d)"
mkdir -p "$app/log" "$app/data"
# An HTML room (a plain-text room's preview shows the log as text, with nothing to lay out).
python3 - "$app" <<'PY'
import os, sys
app = sys.argv[1]
fields = ["初心者", "htm", "【チャット %T ルーム】", "<hr>", "%C > %Q(%M/%D %W %H:%I:%S)<br>", "<hr>"]
room = '"2.0"\r\n' + "".join('"%s"\r\n' % f for f in fields) + ',,,,\r\n"大翔",""\r\n,\r\n'
open(os.path.join(app, "data", "room.dat"), "wb").write(room.encode("cp932"))
settings = '"2.0","room.dat",0,9,"%s/","%%Y%%M%%D.TXT"\r\n' % app
open(os.path.join(app, "init.ini"), "wb").write(settings.encode("cp932"))
PY

# write_log <kind>: today's log (CP932) made hard for the preview in one of three ways.
write_log() {
    python3 - "$app/log/$day.htm" "$1" <<'PY'
import sys
path, kind = sys.argv[1], sys.argv[2]
head = "【チャット 初心者 ルーム - 2025/01/03(金)】\r\n"
post = "<b>大翔</b>: 重い表示の中の発言です。今日もよろしくお願いします(01/03 金 09:05:07)<br>\r\n"
if kind == "tables":
    text = head + "<table><tr><td><div>開いたまま\r\n" * 12 + post * 1500
elif kind == "30mb":
    text = head + post * (30_000_000 // len(post.encode("cp932")))
else:
    text = head + ("<b>長い</b>行の言葉 " * (5_000_000 // 24)) + "\r\n"
open(path, "wb").write(text.encode("cp932"))
PY
}

# window_of <pid>: the program's visible main window, once there is one.
window_of() {
    local w=""
    for _ in $(seq 600); do
        w="$(xdotool search --onlyvisible --pid "$1" --name '^Parlevo$' 2>/dev/null | head -n1 || true)"
        [ -n "$w" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    echo "$w"
}

# focus <pid>: gives the program's window the focus, looked up again if it was just made anew.
focus() {
    local w
    for _ in 1 2 3; do
        w="$(window_of "$1")"
        xdotool windowfocus --sync "$w" 2>/dev/null && sleep 0.3 && return 0
        sleep 0.5
    done
    return 1
}

# run <kind>: starts on the log, shows the preview, posts, closes; checks the end and the log.
run() {
    write_log "$1"
    local size
    size="$(stat -c %s "$app/log/$day.htm")"
    printf '[Form1]\npreviewForHtml=true\n' >"$app/window.ini"
    QT_QPA_PLATFORM=xcb "$app/parlevo" >"$work/$1.log" 2>&1 &
    local pid=$!
    app_pids+=("$pid")
    local w
    w="$(window_of "$pid")"
    [ -n "$w" ] || fail "$1: no window appeared"
    # The preview has started once the engine's helper process runs. On the 5 MB line that is a
    # while: the log view lays the line out again for its new width (half the pane) first.
    for _ in $(seq 1200); do
        pgrep -P "$pid" QtWebEngineProc >/dev/null && break
        kill -0 "$pid" 2>/dev/null || fail "$1: the program ended"
        sleep 0.1
    done
    pgrep -P "$pid" QtWebEngineProc >/dev/null || fail "$1: the preview did not start"
    # Drawn with OpenGL, the engine's view makes Qt create the window anew: it is looked up again.
    local old="$w"
    for _ in $(seq 100); do
        w="$(window_of "$pid")"
        [ -n "$w" ] && [ "$w" != "$old" ] && break
        sleep 0.1
    done
    focus "$pid" || fail "$1: cannot give the window the focus"
    xdotool type --delay 20 "heavy post"
    xdotool key Return
    sleep 0.5
    local start=$SECONDS
    # A window made anew a moment before the request may miss it: asked again on the new one.
    close_window "$(window_of "$pid")" 2>/dev/null || close_window "$(window_of "$pid")" ||
        fail "$1: cannot send the close request"
    wait_end "$pid" || fail "$1: the program did not end within ten seconds of the close request"
    wait "$pid" || fail "$1: the program ended with an error"
    python3 - "$app/log/$day.htm" "$size" <<'PY' || fail "$1: the post did not reach the log"
import re, sys
raw = open(sys.argv[1], "rb").read()
size = int(sys.argv[2])
tail = raw[size:].decode("cp932")
if not re.fullmatch(r"大翔 > heavy post\(\d\d/\d\d [日月火水木金土] \d\d:\d\d:\d\d\)<br>\r\n", tail):
    sys.exit("the log ends with %r" % raw[-200:])
PY
    echo "preview_heavy: $1: posted and closed in $((SECONDS - start)) s after the post"
}

run tables
run 30mb
run line5mb
