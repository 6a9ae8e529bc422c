#!/usr/bin/env bash
# The class the running window reports (WM_CLASS) is the desktop entry's StartupWMClass, so
# that docks which match windows by class on X11 tie the window to its launcher.
#
#   bash window_class.sh <path-to-parlevo>
set -euo pipefail

desktop="$(dirname "$0")/../../desktop/io.github.parlevo.parlevo.desktop"
wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
. "$(dirname "$0")/common.sh" window_class "$1"
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
start_xvfb || fail "Xvfb did not start"

QT_QPA_PLATFORM=xcb "$app/parlevo" >"$work/app.log" 2>&1 &
app_pid=$!
app_pids+=("$app_pid")
wid="$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Parlevo$' | head -n1)" ||
    fail "no window appeared"
[ -n "$wid" ] || fail "no window appeared"
# The window's WM_CLASS is "parlevo", "Parlevo" (instance, class): a dock matches the class.
xdotool search --class "^$wm_class\$" | grep -qx "$wid" || fail "the window's class is not $wm_class"

close_window "$wid" || fail "cannot send the close request"
wait_end "$app_pid" || fail "the program did not end after the close request"
wait "$app_pid" || fail "the program ended with an error"
echo "window_class: the window's class is the launcher's $wm_class"
