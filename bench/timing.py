#!/usr/bin/env python3
"""Timing benchmark: runs the real program in tmux under script(1), which logs every byte
the program writes and every key it is sent with its time, walks through a whole run (the
ANSI form left empty), and measures from the log:

  intro         from "ATZ" on the screen to the finished menu: 2,500 ms of pauses plus 30
                typed characters at 100 ms = 5,500 ms
  instructions  from the first output after the form's last Enter to the drawn
                "Press A Key" prompt: 461 sweep steps of 85 ms = 39,185 ms
  fade          from the fade's first frame to the title's first character: the other 63
                of its 64 display frames at 70.09 Hz, about 899 ms
  farewell text from the title's first character to the credit's last: 64 steps of 85 ms =
                5,440 ms

Each figure is the median of RUNS runs (default 3), with its error against the expected
time, and the bytes written to the terminal during the fade and over the whole run."""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
KYXAPP = os.path.join(ROOT, BUILD, "kyxapp")
RUNS = int(os.environ.get("RUNS", "3"))
FRAME_S = 900 * 449 / 28_322_000

EXPECTED = {
    "intro": 5.5,
    "instructions": 461 * 0.085,
    "fade": 63 * FRAME_S,
    "farewell text": 64 * 0.085,
}


def tmux(sock, *args, capture=False):
    r = subprocess.run(["tmux", "-S", sock, *args], capture_output=True, text=True)
    return r.stdout if capture else None


def wait_for(sock, text, limit):
    end = time.time() + limit
    while time.time() < end:
        if text in tmux(sock, "capture-pane", "-p", "-t", "b", capture=True):
            return
        time.sleep(0.05)
    raise SystemExit("timed out waiting for: " + text)


def read_log(work):
    """The log as a list of (time in s, 'I' or 'O', bytes)."""
    events = []
    now = 0.0
    with open(os.path.join(work, "io.log"), "rb") as io, open(os.path.join(work, "timing.log")) as timing:
        header = io.readline()  # "Script started on ..."
        assert header.startswith(b"Script started")
        for line in timing:
            kind, delay, rest = line.split(" ", 2)
            if kind not in ("I", "O"):
                continue
            now += float(delay)
            events.append((now, kind, io.read(int(rest.split()[0]))))
    return events


def first_output(events, pattern, after=0.0):
    """When the output first holds `pattern` (a regular expression over bytes), after a time, and the bytes written to the terminal during the fade and over the whole run."""
    text = b""
    for t, kind, data in events:
        if kind != "O" or t < after:
            continue
        text = (text + data)[-4096:]
        if re.search(pattern, text):
            return t
    raise SystemExit("not in the output: %r" % pattern)


def last_input(events):
    return [t for t, kind, _ in events if kind == "I"][-1]


def run_once():
    work = tempfile.mkdtemp(prefix="kyxapp-timing-")
    sock = os.path.join(work, "tmux.sock")
    try:
        cmd = ("env TERM=tmux-256color COLORTERM=truecolor LANG=C.UTF-8 script -q -f -m advanced "
               f"-B {work}/io.log -T {work}/timing.log -c {KYXAPP}")
        subprocess.run(["tmux", "-S", sock, "-f", "/dev/null", "new-session", "-d", "-s", "b",
                        "-x", "80", "-y", "25", "-c", work, cmd], check=True)
        tmux(sock, "set-option", "-t", "b", "remain-on-exit", "on")
        wait_for(sock, "EyE am done!", 30)
        time.sleep(0.3)
        tmux(sock, "send-keys", "-t", "b", "Enter")  # the ANSI artist form
        wait_for(sock, "What type of ansi", 10)
        for _ in range(12):
            tmux(sock, "send-keys", "-t", "b", "Enter")
            time.sleep(0.1)
        wait_for(sock, "Press A Key", 60)
        time.sleep(0.3)
        tmux(sock, "send-keys", "-t", "b", "Space")
        end = time.time() + 20
        while time.time() < end and "#{pane_dead}" != "1":
            if tmux(sock, "display", "-p", "-t", "b", "#{pane_dead}", capture=True).strip() == "1":
                break
            time.sleep(0.1)
        events = read_log(work)
    finally:
        tmux(sock, "kill-server")
    inputs = [t for t, kind, _ in events if kind == "I"]
    atz = first_output(events, rb"ATZ")
    menu = first_output(events, rb"done!")
    form_done = inputs[-2]  # the last Enter of the form; the Space comes after it
    inst_start = next(t for t, kind, _ in events if kind == "O" and t > form_done)
    prompt = first_output(events, rb"ress", after=inst_start)
    key = inputs[-1]
    # The fade's frames each repaint the whole screen: the first large write after the key.
    first_frame = next(t for t, kind, data in events if kind == "O" and t > key and len(data) > 1000)
    title = first_output(events, rb"38;2;255;255;255m(?:\x1b\[\d+;\d+H)?K", after=key)
    # The credit's last step rewrites its "]" in dark grey: the last output holding "]".
    last = max(t for t, kind, data in events if kind == "O" and b"]" in data)
    fade_bytes = sum(len(data) for t, kind, data in events if kind == "O" and first_frame <= t < title)
    total_bytes = sum(len(data) for t, kind, data in events if kind == "O")
    return {
        "bytes: fade": fade_bytes,
        "bytes: whole run": total_bytes,
        "intro": menu - atz,
        "instructions": prompt - inst_start,
        "fade": title - first_frame,
        "farewell text": last - title,
    }


def main():
    if not shutil.which("tmux") or not shutil.which("script"):
        raise SystemExit("needs tmux and script")
    results = [run_once() for _ in range(RUNS)]
    print(f"timing, median of {RUNS} runs (measured / expected, error):")
    for name, expected in EXPECTED.items():
        m = statistics.median(r[name] for r in results)
        print(f"  {name:14s} {m * 1000:9.1f} ms / {expected * 1000:9.1f} ms  {100 * (m - expected) / expected:+.2f}%")
    for name in ("bytes: fade", "bytes: whole run"):
        print(f"  {name:18s} {statistics.median(r[name] for r in results):9.0f} written to the terminal")


main()
