#!/usr/bin/env bash
# Takes desktop/screenshots/chat-window.png, the metainfo's screenshot, on an Xvfb of its own:
# an HTML room, a few posts typed as a user types them, the preview beside the log; the picture
# is the window alone, 900 x 560. Look at it before committing it.
#
#   bash desktop/screenshots/take.sh <path-to-parlevo>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tests/e2e/common.sh" screenshot "$1"
start_xvfb || fail "Xvfb did not start"

# The room: HTML templates, each participant's tag a colour; its extension html shows the
# preview from the start.
mkdir -p "$app/data"
python3 - "$app" <<'PY'
import sys
app = sys.argv[1]
lines = ['"2.0"', '"放課後"', '"html"',
         '"<h3>チャット %T ルーム - %Y/%M/%D(%W)</h3>"', '"<p>作成日: %Y年%M月%D日 %H時%I分</p>"',
         '"<b><font color=%V>%C</font></b> &gt; %Q <small>(%H:%I)</small><br>"', '"<hr>"',
         '"","","","",""', '"大翔","#1a5fb4"', '"陽菜","#c01c28"', '"葵","#26a269"', '"",""']
open(app + "/data/houkago.dat", "wb").write(("\r\n".join(lines) + "\r\n").encode("cp932"))
open(app + "/init.ini", "wb").write(('"2.0","houkago.dat",0,10,"%s/","%%Y%%M%%D.TXT"\r\n' % app).encode("cp932"))
PY

QT_QPA_PLATFORM=xcb "$app/parlevo" >"$work/app.log" 2>&1 &
app_pid=$!
app_pids+=("$app_pid")
wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^Parlevo$' | head -n1)" || fail "no window appeared"
xdotool windowmove --sync "$wid" 0 0 windowsize --sync "$wid" 900 560
xdotool windowfocus --sync "$wid"
sleep 0.5
post() { # <words>: typed into the input line and sent; the speaker then moves down one
    xdotool type --delay 60 "$1"
    xdotool key Return Down
    sleep 0.3
}
post "こんにちは！今日の部活、何時からだっけ？"
post "4時からだよ。体育館が空いてないから、今日は視聴覚室。"
post "了解、<i>プロジェクター</i>を借りておくね"
post "ありがとう。じゃあ、あとで"
post "スクリーンも出しておこうか？"
post "お願い！"
sleep 1
screenshot "$work/screen.png"
# The window's corner of the screen (screenshot.py writes rows with no filter, so they cut).
python3 - "$work/screen.png" "$here/chat-window.png" 900 560 <<'PY'
import struct, sys, zlib
raw = open(sys.argv[1], "rb").read()
width = struct.unpack(">I", raw[16:20])[0]
w, h = int(sys.argv[3]), int(sys.argv[4])
data = zlib.decompress(raw[raw.index(b"IDAT") + 4:raw.rindex(b"IEND") - 8])
rows = b"".join(data[y * (1 + 3 * width):y * (1 + 3 * width) + 1 + 3 * w] for y in range(h))
chunk = lambda k, d: struct.pack(">I", len(d)) + k + d + struct.pack(">I", zlib.crc32(k + d))
open(sys.argv[2], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                              chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
PY
close_window "$wid" || fail "cannot send the close request"
wait_end "$app_pid" || fail "the program did not end after the close request"
echo "took $here/chat-window.png"
