#!/usr/bin/env python3
"""The real program's start and close with a large log, beside reading and writing its file.

For each size: a fresh application folder with today's log of that many MB (Japanese posts in
CP932), the program started under an Xvfb of its own; measured: exec -> its window shown, exec
-> it settles (no CPU for 0.3 s: the end painted and the journal's start written), one post,
close -> exit, and the peak RSS over the whole run; beside them, in the same run, reading the
file (cached, as the program reads it) and writing + fdatasync of the same bytes. An empty log's
start gives the fixed cost. Needs Xvfb, xdotool and python3.

Usage: bench/start_close.py build/app/parlevo [MB ...]   (default 100 300)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "tests", "e2e")
sys.path.insert(0, E2E)
import close_window  # noqa: E402  (the e2e tests' close request)


def log_bytes(megabytes):
    words = ["こんにちは、今日はいい天気ですね。", "ｶﾀｶﾅも漢字も①②③も～－も使えます！",
             "髙橋さんは來週の會議に出ますか？", "<b>HTMLの断片</b>も書けるので、そのまま貼れます。"]
    names = ["大翔", "陽菜", "葵"]
    lines = []
    for i in range(4000):
        lines.append("%s > %s(01/04 月 %02d:%02d:%02d)\r\n" % (names[i % 3], words[i % 4], i // 3600 % 24,
                                                              i // 60 % 60, i % 60))
    block = "".join(lines).encode("cp932")
    target = megabytes * 1000 * 1000
    return block * (target // len(block)) + block[: target % len(block)].rsplit(b"\n", 1)[0] + b"\n"


def start_xvfb():
    for n in range(80, 120):
        if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
            continue
        p = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                return p, ":%d" % n
            time.sleep(0.1)
        p.kill()
    sys.exit("start_close.py: no Xvfb")


class PeakRss:
    """The program's own peak RSS (VmHWM), read every 2 ms until it ends.

    Not getrusage's ru_maxrss for children: a child's figure takes in the memory of the process
    that started it (the high-water mark of the address space replaced at exec), here this
    script's own, which holds the log's bytes.
    """

    def __init__(self, pid):
        self.pid, self.mb, self.running = pid, 0.0, True
        self.thread = threading.Thread(target=self.watch)
        self.thread.start()

    def watch(self):
        while self.running:
            try:
                with open("/proc/%d/status" % self.pid) as f:
                    for line in f:
                        if line.startswith("VmHWM:"):
                            self.mb = max(self.mb, int(line.split()[1]) / 1024)
            except OSError:
                pass
            time.sleep(0.002)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.mb


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def window_of(pid, env):
    out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "^Parlevo$"],
                         capture_output=True, text=True, env=env).stdout.split()
    return out[0] if out else None


def run(exe, megabytes, env):
    work = tempfile.mkdtemp(prefix="parlevo-bench-")
    try:
        app = os.path.join(work, "app")
        os.makedirs(os.path.join(app, "log"))
        shutil.copy(exe, app)
        module = os.path.join(os.path.dirname(exe), "libparlevo-engine.so")
        if os.path.exists(module):
            shutil.copy(module, app)
        log = os.path.join(app, "log", time.strftime("%Y%m%d") + ".txt")
        data = log_bytes(megabytes) if megabytes else b""
        size = len(data)
        if data:
            with open(log, "wb") as f:
                f.write(data)
        # Reading the file alone into memory of its own (fresh pages, as a program must), cached
        # as the program will find it.
        t = time.perf_counter()
        with open(log, "rb") if data else open(os.devnull, "rb") as f:
            whole = f.read()
        read_s = time.perf_counter() - t
        del whole
        # Writing and syncing the same bytes alone, a MiB at a time, the best of three: the first
        # write after the log was made can take ten times as long while the system finds pages
        # for it. Every timed step begins with nothing left to write back (os.sync): a sync
        # would otherwise wait for the writing of the steps before.
        write_s = None
        for _ in range(3):
            copy = os.path.join(work, "copy.txt")
            os.sync()
            t = time.perf_counter()
            fd = os.open(copy, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            view = memoryview(data)  # the blocks written without copies of their own
            for at in range(0, len(data), 1 << 20):
                os.write(fd, view[at:at + (1 << 20)])
            os.fdatasync(fd)
            os.close(fd)
            write_s = min(write_s or 1e9, time.perf_counter() - t)
            os.unlink(copy)

        del view, data  # not held while the program runs
        os.sync()
        t0 = time.perf_counter()
        proc = subprocess.Popen([os.path.join(app, "parlevo")], env=env, cwd=app,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        peak = PeakRss(proc.pid)
        win = None
        while win is None and time.perf_counter() - t0 < 60:
            win = window_of(proc.pid, env)
        shown_s = time.perf_counter() - t0
        # Settled: no CPU for 0.3 s.
        last, quiet_since = cpu_ticks(proc.pid), time.perf_counter()
        settled_s = None
        while time.perf_counter() - t0 < 120:
            time.sleep(0.02)
            now = cpu_ticks(proc.pid)
            if now != last:
                last, quiet_since = now, time.perf_counter()
            elif time.perf_counter() - quiet_since >= 0.3:
                settled_s = quiet_since - t0
                break
        subprocess.run(["xdotool", "windowfocus", "--sync", win], env=env)
        subprocess.run(["xdotool", "type", "--delay", "30", "bench"], env=env)
        subprocess.run(["xdotool", "key", "Return"], env=env)
        time.sleep(0.5)
        # The close request is sent from here, on a display opened beforehand: the clock runs from
        # the request to the program's end, not over a helper's start.
        display = close_window.open_display()
        os.sync()
        t2 = time.perf_counter()
        close_window.send_close(display, int(win))
        proc.wait()  # blocking: a wait with a timeout polls, every 50 ms at last
        close_s = time.perf_counter() - t2
        written = os.path.getsize(log)
        return dict(mb=megabytes, read=read_s, write=write_s, shown=shown_s, settled=settled_s, close=close_s,
                    peak=peak.stop(), written_ok=written > size)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    exe = os.path.abspath(sys.argv[1])
    sizes = [int(a) for a in sys.argv[2:]] or [100, 300]
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    try:
        print("%6s %8s %8s %8s %8s %8s %8s %9s" % ("MB", "read s", "write s", "shown s", "settled", "close s",
                                                   "peak MB", "log kept"))
        for mb in [0] + sizes:
            # Each run in a process of its own, so the peak RSS is that run's alone.
            r = subprocess.run([sys.executable, __file__, "--one", exe, str(mb), display], capture_output=True,
                               text=True)
            print(r.stdout.strip() or r.stderr.strip())
    finally:
        xvfb.terminate()  # so that it takes its lock and socket away
        xvfb.wait()


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--one":
        exe, mb, display = sys.argv[2], int(sys.argv[3]), sys.argv[4]
        os.environ["DISPLAY"] = display  # for the close request sent from here
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        r = run(exe, mb, env)
        print("%6d %8.3f %8.3f %8.3f %8.3f %8.3f %8.0f %9s" % (r["mb"], r["read"], r["write"], r["shown"],
                                                              r["settled"] or -1, r["close"], r["peak"],
                                                              r["written_ok"]))
    else:
        main()
