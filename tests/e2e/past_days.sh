#!/usr/bin/env bash
# Past days' logs on a real X server (Xvfb): open "過去のログ…" from the menu (Alt+M, then up
# from the bottom past "Parlevoについて"), search a word planted in an old day, open the result
# with Enter: the day is shown with the word selected. Ctrl+C there and Ctrl+V in the chat
# window's input line post the selection, so today's log, written at the close, shows what
# was selected; closing the chat window with the other still open ends the program; the old
# day's file is left byte for byte.
#
#   bash past_days.sh <path-to-parlevo> [directory for screenshots: the results, the day opened]
#
# Needs Xvfb, xdotool and python3.
set -euo pipefail

shots="${2:-}"
. "$(dirname "$0")/common.sh" past_days "$1"
start_xvfb || fail "Xvfb did not start"

mkdir -p "$app/log"
python3 - "$app/log" <<'PY'
import os, sys
log = sys.argv[1]
def day(name, title, date, lines):
    text = "【チャット %s ルーム - %s】\r\n" % (title, date) + "".join(l + "\r\n" for l in lines)
    open(os.path.join(log, name), "wb").write(text.encode("cp932"))
day("20231105.txt", "秋の夜", "2023/11/05(日)",
    ["大翔 > こんばんは(11/05 日 21:00:00)", "陽菜 > 月がきれいですね(11/05 日 21:00:10)",
     "葵 > 合言葉はうさぎ、忘れないでね(11/05 日 21:01:00)", "大翔 > はい(11/05 日 21:01:30)"])
for n, (name, title, date) in enumerate([("20240210.txt", "冬", "2024/02/10(土)"),
                                          ("20240611-2.txt", "梅雨", "2024/06/11(火)"),
                                          ("20241224.txt", "聖夜", "2024/12/24(火)")]):
    day(name, title, date, ["陽菜 > 今日は%d回目です(01/01 月 10:00:00)" % (n + 1)] * 30)
PY
old_sum="$(sha256sum "$app/log/20231105.txt")"

QT_QPA_PLATFORM=xcb "$app/parlevo" >"$work/app.log" 2>&1 &
app_pid=$!
app_pids+=("$app_pid")
wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^Parlevo$' | head -n1)" || fail "no window appeared"
[ -n "$wid" ] || fail "no window appeared"
xdotool windowfocus --sync "$wid"
sleep 0.5

xdotool key alt+m
sleep 0.5
# From the menu's end: Parlevoについて, ユーザーガイド, then 過去のログ….
xdotool key Up Up Up Return
browser="$(timeout 10 xdotool search --sync --onlyvisible --name '^過去のログ$' | head -n1)" ||
    fail "the window of past days did not open from the menu"
xdotool windowfocus --sync "$browser"
sleep 0.5
# The search field has the focus.
type_pieces 合 言 葉
xdotool key Return
sleep 1.5
[ -n "$shots" ] && screenshot "$shots/results.png"
xdotool key Down Return
sleep 0.5
[ -n "$shots" ] && screenshot "$shots/opened.png"
xdotool key ctrl+c
sleep 0.3

xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key ctrl+v Return
sleep 0.5
# The chat window closes with the window of past days still open: the program ends as ever.
close_window "$wid" || fail "cannot close the window"
wait_end "$app_pid" || fail "the program did not end after the close request"
wait "$app_pid" || fail "the program ended with an error"

[ "$(sha256sum "$app/log/20231105.txt")" = "$old_sum" ] || fail "the old day's log changed"
python3 - "$app" <<'PY' || fail "the selection posted is not the word found"
import datetime, os, re, sys
app = sys.argv[1]
today = datetime.date.today().strftime("%Y%m%d")
text = open(os.path.join(app, "log", today + ".txt"), "rb").read().decode("cp932")
if not re.search(r"\r\n大翔 > 合言葉\(\d\d/\d\d [日月火水木金土] \d\d:\d\d:\d\d\)\r\n", text):
    sys.exit("today's log holds %r" % text)
PY
echo "past_days: ok"
