#!/usr/bin/env bash
# First run of the program in a fresh application directory, on a real X server (Xvfb):
# type a comment, press Enter, close the window as a window manager would (WM_DELETE_WINDOW,
# so the close handler runs), then check today's log and the settings file on disk.
#
#   bash first_run.sh <path-to-parlevo> [screenshot.png]
#
# Needs Xvfb, xdotool and python3 (for the close request, through libX11 with ctypes); the
# screenshot, when asked for, needs imagemagick's import.
set -euo pipefail

exe="$(readlink -f "$1")"
shot="${2:-${PARLEVO_E2E_SCREENSHOT:-}}"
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
    echo "first_run: $*" >&2
    for f in "$work"/app.log "$work"/xvfb.log; do
        [ -s "$f" ] && { echo "--- $(basename "$f")" >&2; cat "$f" >&2; }
    done
    exit 1
}

# The program's directory is its application directory: a copy in a fresh directory starts fresh.
mkdir "$work/app"
cp "$exe" "$work/app/parlevo"

# A server of our own on a free display.
. "$(dirname "$0")/xserver.sh"
start_xvfb || fail "Xvfb did not start"

day_before="$(date +%Y%m%d)"
QT_QPA_PLATFORM=xcb "$work/app/parlevo" >"$work/app.log" 2>&1 &
app_pid=$!

wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^Parlevo$' | head -n1)" || fail "no window appeared"
[ -n "$wid" ] || fail "no window appeared"
# No window manager: give the window the focus directly. The input line has it inside the window.
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool type --delay 30 "hello from xdotool"
xdotool key Return
sleep 0.5

if [ -n "$shot" ]; then
    import -window root "$shot" || echo "first_run: no screenshot taken" >&2
fi

close_window "$wid" || fail "cannot send the close request"

for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after the close request"
wait "$app_pid" || fail "the program ended with an error"
app_pid=""
day_after="$(date +%Y%m%d)"

# The log of the day the program started (the run may pass midnight) and the settings.
python3 - "$work/app" "$day_before" "$day_after" <<'PY' || fail "the files on disk are not as expected"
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
