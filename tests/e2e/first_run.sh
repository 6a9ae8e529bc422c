#!/usr/bin/env bash
# First run of the program in a fresh application directory, on a real X server (Xvfb):
# type a comment, press Enter, close the window as a window manager would (WM_DELETE_WINDOW,
# so the close handler runs), then check today's log and the settings file on disk.
#
#   bash first_run.sh <path-to-parlevo> [screenshot.png]
#
# Needs Xvfb, xdotool and python3 (the close request and the screenshot go through libX11 with
# ctypes).
set -euo pipefail

shot="${2:-${PARLEVO_E2E_SCREENSHOT:-}}"
. "$(dirname "$0")/common.sh" first_run "$1"
start_xvfb || fail "Xvfb did not start"

day_before="$(date +%Y%m%d)"
QT_QPA_PLATFORM=xcb "$app/parlevo" >"$work/app.log" 2>&1 &
app_pid=$!
app_pids+=("$app_pid")

wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^Parlevo$' | head -n1)" || fail "no window appeared"
[ -n "$wid" ] || fail "no window appeared"
# No window manager: give the window the focus directly. The input line has it inside the window.
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool type --delay 30 "hello from xdotool"
xdotool key Return
sleep 0.5

[ -n "$shot" ] && screenshot "$shot"

close_window "$wid" || fail "cannot send the close request"

wait_end "$app_pid" || fail "the program did not end after the close request"
wait "$app_pid" || fail "the program ended with an error"
day_after="$(date +%Y%m%d)"

# The log of the day the program started (the run may pass midnight) and the settings.
python3 - "$app" "$day_before" "$day_after" <<'PY' || fail "the files on disk are not as expected"
import os, re, sys

app, days = sys.argv[1], sys.argv[2:]
logs = sorted({os.path.join(app, "log", d + ".txt") for d in days})
found = [p for p in logs if os.path.exists(p)]
if len(found) != 1:
    sys.exit("expected one log among %s, found %s" % (logs, os.listdir(os.path.join(app, "log"))))
raw = open(found[0], "rb").read()
text = raw.decode("cp932")
pattern = (r"【チャット 初心者 ルーム - (\d{4}/\d\d/\d\d)\([日月火水木金土]\)】\r\n"
           r"大翔 > hello from xdotool\(\d\d/\d\d [日月火水木金土] \d\d:\d\d:\d\d\)\r\n")
match = re.fullmatch(pattern, text)
if not match:
    sys.exit("log holds %r" % raw)
day = os.path.basename(found[0])[:8]
if match.group(1) != "%s/%s/%s" % (day[:4], day[4:6], day[6:]):
    sys.exit("the header's date %s is not the file's %s" % (match.group(1), day))

settings = open(os.path.join(app, "init.ini"), "rb").read()
expected = ('"2.0","sample.dat",0,9,"%s/","%%Y%%M%%D.TXT"\r\n' % app).encode("cp932")
if settings != expected:
    sys.exit("init.ini holds %r, expected %r" % (settings, expected))
if not os.path.isdir(os.path.join(app, "data")):
    sys.exit("no data directory")
print("first_run: log %s and init.ini as expected" % os.path.basename(found[0]))
PY
