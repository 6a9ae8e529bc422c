#!/usr/bin/env bash
# F1 on a real X server (Xvfb) opens the user's guide in the desktop's browser: the program,
# laid out as scripts/run.sh installs it (the guide in guide/ beside it), asks the desktop
# (xdg-open, here a stand-in on PATH that notes what it is given) to open the Japanese page of
# that guide, a file that is there, and shows no box.
#
#   bash guide_f1.sh <path-to-parlevo> [screenshot.png]
#
# Needs Xvfb, xdotool, python3 and the guide the build made (build/doc/guide/guide).
set -euo pipefail

shot="${2:-}"
. "$(dirname "$0")/common.sh" guide_f1 "$1"
guide="$(dirname "$exe")/../doc/guide/guide"
[ -f "$guide/ja/index.html" ] || { echo "guide_f1: no guide built beside $exe" >&2; exit 77; }
cp -r "$guide" "$app/guide"
start_xvfb || fail "Xvfb did not start"

mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$@" >>"$work/opened.txt"
SH
chmod +x "$work/bin/xdg-open"

PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb "$app/parlevo" >"$work/app.log" 2>&1 &
app_pid=$!
app_pids+=("$app_pid")
wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^Parlevo$' | head -n1)" || fail "no window appeared"
[ -n "$wid" ] || fail "no window appeared"
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key F1
for _ in $(seq 50); do
    [ -s "$work/opened.txt" ] && break
    sleep 0.1
done
[ -s "$work/opened.txt" ] || fail "F1 asked the desktop to open nothing"
opened="$(head -n1 "$work/opened.txt")"
[ "$opened" = "file://$app/guide/ja/index.html" ] || fail "F1 opened $opened, not the guide beside the program"
[ -f "${opened#file://}" ] || fail "the page F1 opened is not there: $opened"
# No box: the only window of the program is the chat window.
windows="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)"
[ "$windows" -le 1 ] || fail "a box appeared over the window ($windows windows)"
[ -n "$shot" ] && screenshot "$shot"
close_window "$wid"
wait_end "$app_pid" || fail "the program did not end"
echo "guide_f1: F1 opened $opened"
