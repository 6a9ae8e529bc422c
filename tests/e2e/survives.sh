#!/usr/bin/env bash
# The day's text survives, tried as a user would on a real X server (Xvfb):
#  1. post two comments, kill -9 the program, start it again and press Enter on the recovery
#     question: the view holds both, and after a normal close so does today's log;
#  2. post a comment and send SIGTERM: today's log and init.ini are written;
#  3. start a second copy on the same directory: it brings the first forward and ends without
#     a box; with the first copy stopped (it cannot answer), it says so and ends; the first
#     copy's posts reach the log;
#  4. post, kill -9, add a line to today's log by hand, start again and press Enter on the
#     recovery question: the log changed since the killed run read it, so the program asks
#     before replacing it, and "両方残す" keeps both (the restored log beside, today's as it is);
#  5. post, delete the journal (a user tidying up), post twice more, kill -9, start again and
#     press Enter on the recovery question: every post of the run comes back;
#  6. a log of 12 MB, read and written in many stretches and parts (invalid bytes, lone CR and
#     LF, a line of 5 MB across several stretches): post, kill -9 (the log untouched), restore
#     with Enter, post, close, then post and SIGTERM: the old bytes stay byte for byte, the
#     posts follow them.
#
#   bash survives.sh <path-to-parlevo>
set -euo pipefail

. "$(dirname "$0")/common.sh" survives "$1"
start_xvfb || fail "Xvfb did not start"

# start <log name>: runs the program in the background; its pid in $last_pid.
start() {
    QT_QPA_PLATFORM=xcb "$app/parlevo" >"$work/$1.log" 2>&1 &
    last_pid=$!
    app_pids+=("$last_pid")
}

# The visible windows called Parlevo that belong to a process (--all: both conditions; by
# default xdotool takes either, which gives another copy's window).
windows_of() {
    xdotool search --all --onlyvisible --pid "$1" --name '^Parlevo$' 2>/dev/null || true
}

# wait_other_window <pid> <window ids...>: the process's first visible window that is none of these.
wait_other_window() {
    local pid="$1" w=""
    shift
    for _ in $(seq 300); do
        w="$(windows_of "$pid" | grep -vxF "$(printf '%s\n' "$@")" | head -n1 || true)"
        [ -n "$w" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "$w"
}

# wait_window <pid>: the process's first visible window, once there is one.
wait_window() {
    local w=""
    for _ in $(seq 300); do
        w="$(windows_of "$1" | head -n1)"
        [ -n "$w" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    echo "$w"
}

# restored_window <what>: answers the recovery question of the run just started with Enter
# (restore), and gives the window that opens after it.
restored_window() {
    local box main
    box="$(wait_window "$last_pid")"
    [ -n "$box" ] || fail "no recovery question appeared ($1)"
    xdotool windowfocus --sync "$box"
    sleep 0.3
    xdotool key Return
    main="$(wait_other_window "$last_pid" "$box")"
    [ -n "$main" ] || fail "the window did not open after the recovery ($1)"
    echo "$main"
}

type_post() { # <window> <words>
    xdotool windowfocus --sync "$1"
    sleep 0.3
    xdotool type --delay 20 "$2"
    xdotool key Return
    sleep 0.3
}



# check_log <expected words...>: today's log is the header and one line per word, in order.
check_log() {
    check_log_file "$day.txt" "$@"
}

# check_log_file <name in log/> <expected words...>: as check_log, for any log file; a word
# "raw:TEXT" stands for the line TEXT as it is.
check_log_file() {
    python3 - "$app" "$@" <<'PY' || fail "log/$1 is not as expected"
import os, re, sys
app, name, words = sys.argv[1], sys.argv[2], sys.argv[3:]
raw = open(os.path.join(app, "log", name), "rb").read()
text = raw.decode("cp932")
lines = "".join(re.escape(w[4:]) + r"\r\n" if w.startswith("raw:") else
                r"大翔 > %s\(\d\d/\d\d [日月火水木金土] \d\d:\d\d:\d\d\)\r\n" % re.escape(w) for w in words)
if not re.fullmatch(r"【チャット 初心者 ルーム - \d{4}/\d\d/\d\d\([日月火水木金土]\)】\r\n" + lines, text):
    sys.exit("log holds %r" % raw)
PY
}

day="$(date +%Y%m%d)"

# 1. kill -9, then restore with Enter.
start run1
w="$(wait_window "$last_pid")"
[ -n "$w" ] || fail "no window appeared"
type_post "$w" "first comment"
type_post "$w" "second comment"
kill -9 "$last_pid"
wait "$last_pid" 2>/dev/null || true
[ -f "$app/parlevo-recovery.journal" ] || fail "no journal left by the killed run"
[ -f "$app/log/$day.txt" ] && fail "the killed run wrote a log"

start run2
main="$(restored_window "the first kill")"
close_window "$main"
wait_end "$last_pid" || fail "the restored run did not end after the close request"
check_log "first comment" "second comment"
[ -f "$app/parlevo-recovery.journal" ] && fail "the journal stayed after a clean close"
echo "survives: kill -9, restart, Enter: both comments in the log"

# 2. SIGTERM.
rm -f "$app/init.ini"
start run3
w="$(wait_window "$last_pid")"
[ -n "$w" ] || fail "no window appeared (SIGTERM run)"
type_post "$w" "third comment"
kill -TERM "$last_pid"
wait_end "$last_pid" || fail "SIGTERM did not end the program"
check_log "first comment" "second comment" "third comment"
[ -s "$app/init.ini" ] || fail "SIGTERM did not write init.ini"
[ -f "$app/parlevo-recovery.journal" ] && fail "the journal stayed after SIGTERM wrote the log"
echo "survives: SIGTERM wrote the log and init.ini"

# 3. A second copy on the same directory.
start run4
first="$last_pid"
w="$(wait_window "$first")"
[ -n "$w" ] || fail "no window appeared (first copy)"
type_post "$w" "fourth comment"
before="$(md5sum "$app/log/$day.txt" "$app/init.ini")"
start run5
second="$last_pid"
wait_end "$second" || fail "the second copy did not end"
wait "$second" || fail "the second copy, answered by the first, ended with an error"
[ "$before" = "$(md5sum "$app/log/$day.txt" "$app/init.ini")" ] || fail "the second copy touched a file"
# A first copy that cannot answer (stopped): the second copy says that one runs, and ends.
kill -STOP "$first"
start run5b
second="$last_pid"
box="$(wait_window "$second")"
[ -n "$box" ] || fail "the second copy showed nothing while the first could not answer"
xdotool windowfocus --sync "$box"
sleep 0.3
xdotool key Return
wait_end "$second" || fail "the second copy did not end"
kill -CONT "$first"
[ "$before" = "$(md5sum "$app/log/$day.txt" "$app/init.ini")" ] || fail "the second copy touched a file"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"
close_window "$w"
wait_end "$first" || fail "the first copy did not end after the close request"
check_log "first comment" "second comment" "third comment" "fourth comment"
echo "survives: a second copy brought the first forward, or said so when it could not, and ended; the first copy's post reached the log"

# 4. kill -9, today's log changed by hand, restart, Enter: asked first, and both are kept.
start run6
w="$(wait_window "$last_pid")"
[ -n "$w" ] || fail "no window appeared (changed-log run)"
type_post "$w" "fifth comment"
kill -9 "$last_pid"
wait "$last_pid" 2>/dev/null || true
printf 'by hand\r\n' >>"$app/log/$day.txt"
start run7
box="$(wait_window "$last_pid")"
[ -n "$box" ] || fail "no recovery question appeared (changed-log run)"
xdotool windowfocus --sync "$box"
sleep 0.3
xdotool key Return
ask="$(wait_other_window "$last_pid" "$box")"
[ -n "$ask" ] || fail "no question about the changed log appeared"
xdotool windowfocus --sync "$ask"
sleep 0.3
xdotool key Return # 両方残す is the default
said="$(wait_other_window "$last_pid" "$box" "$ask")"
[ -n "$said" ] || fail "the program did not say where the restored log went"
xdotool windowfocus --sync "$said"
sleep 0.3
xdotool key Return
main="$(wait_other_window "$last_pid" "$box" "$ask" "$said")"
[ -n "$main" ] || fail "the window did not open after the recovery (changed-log run)"
close_window "$main"
wait_end "$last_pid" || fail "the changed-log run did not end after the close request"
check_log "first comment" "second comment" "third comment" "fourth comment" "raw:by hand"
check_log_file "$day-2.txt" "first comment" "second comment" "third comment" "fourth comment" "fifth comment"
[ -f "$app/parlevo-recovery.journal" ] && fail "the journal stayed after a clean close (changed-log run)"
echo "survives: kill -9, today's log changed by hand, Enter, 両方残す: both kept"

# 5. The journal deleted mid-run, then kill -9: every post of the run still comes back.
start run8
w="$(wait_window "$last_pid")"
[ -n "$w" ] || fail "no window appeared (deleted-journal run)"
type_post "$w" "sixth comment"
rm "$app/parlevo-recovery.journal"
type_post "$w" "seventh comment"
type_post "$w" "eighth comment"
kill -9 "$last_pid"
wait "$last_pid" 2>/dev/null || true
[ -f "$app/parlevo-recovery.journal" ] || fail "the deleted journal was not written again"
start run9
main="$(restored_window "deleted-journal run")"
close_window "$main"
wait_end "$last_pid" || fail "the deleted-journal run did not end after the close request"
check_log "first comment" "second comment" "third comment" "fourth comment" "raw:by hand" \
    "sixth comment" "seventh comment" "eighth comment"
[ -f "$app/parlevo-recovery.journal" ] && fail "the journal stayed after a clean close (deleted-journal run)"
echo "survives: the journal deleted mid-run, kill -9, Enter: every post of the run came back"

# 6. A log large enough to be read and written on several threads.
python3 - "$app/log/$day.txt" <<'PY'
import sys
line = "大翔 > こんにちは、今日はいい天気ですね。①②③～(01/04 月 12:00:00)\r\n".encode("cp932")
odd = b"\xff\x81 invalid\r lone CR\n lone LF\r\n\x81" + "髙橋😀".encode("utf-8") + b"\r\n"
long_line = "あ".encode("cp932") * 2_500_000 + b"\r\n"  # 5 MB: more than two stretches
body = line * 60_000
open(sys.argv[1], "wb").write(odd + body + long_line + odd + body + b"lone end\r\n")
PY
cp "$app/log/$day.txt" "$work/large.txt"
# check_large <words...>: the large log as it was, then one post per word.
check_large() {
    python3 - "$work/large.txt" "$app/log/$day.txt" "$@" <<'PY' || fail "the large log is not its old bytes followed by the posts"
import re, sys
old, now, words = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3:]
if not now.startswith(old):
    sys.exit("the old bytes changed (%d bytes now, %d before)" % (len(now), len(old)))
posts = "".join(r"大翔 > %s\(\d\d/\d\d [日月火水木金土] \d\d:\d\d:\d\d\)\r\n" % re.escape(w) for w in words)
if not re.fullmatch(posts, now[len(old):].decode("cp932")):
    sys.exit("after the old bytes: %r" % now[len(old):][:200])
PY
}
start run10
w="$(wait_window "$last_pid")"
[ -n "$w" ] || fail "no window appeared (large log)"
type_post "$w" "ninth comment"
kill -9 "$last_pid"
wait "$last_pid" 2>/dev/null || true
cmp -s "$work/large.txt" "$app/log/$day.txt" || fail "the killed run changed the large log"
start run11
main="$(restored_window "large log")"
type_post "$main" "tenth comment"
close_window "$main" || fail "the window was gone before the close request (large log): another question?"
wait_end "$last_pid" || fail "the large-log run did not end after the close request"
check_large "ninth comment" "tenth comment"
start run12
w="$(wait_window "$last_pid")"
[ -n "$w" ] || fail "no window appeared (large log, SIGTERM)"
type_post "$w" "eleventh comment"
kill -TERM "$last_pid"
wait_end "$last_pid" || fail "SIGTERM did not end the large-log run"
check_large "ninth comment" "tenth comment" "eleventh comment"
[ -f "$app/parlevo-recovery.journal" ] && fail "the journal stayed after the large log was written"
echo "survives: a 12 MB log: kill -9 left it untouched, Enter restored, the close and SIGTERM kept its bytes and added the posts"
