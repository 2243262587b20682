# SPDX-License-Identifier: GPL-2.0-or-later
"""One whole run of the real program for the benchmarks: in tmux at 80 x 25 under script(1),
which logs every byte the program writes and every key it is sent, with its time. The run
opens the ANSI artist form, leaves its fields empty, waits for the instructions' prompt and
presses a key. The log is replayed on the tests' model of the terminal
(tests/e2e/terminal_screen.py), so every mark is found on the screen, whatever escapes drew
it:

  atz           "ATZ" shows
  menu          the menu's last line shows
  form          the first output after the menu's Enter
  instructions  the first output after the form's last Enter
  prompt        "Press A Key" shows
  fade          the fade's first step: the first change to the screen after the key
  title         the farewell's title begins: "K" alone in the top-left of a blank screen
  end           the last output that changes a cell (the credit's last sweep step)

run() returns the marks' times in seconds and the bytes written between them."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from terminal_screen import Screen  # noqa: E402

# The terminal each colour mode is found on.
TERMINALS = {
    "truecolor": {"TERM": "tmux-256color", "COLORTERM": "truecolor"},
    "256 colours": {"TERM": "tmux-256color", "COLORTERM": ""},
    "16 colours": {"TERM": "xterm", "COLORTERM": ""},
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


def marks_of(events):
    # The terminal's answers to the program's questions come in as input too: the menu's
    # Enter is the first input once the menu shows.
    inputs = [t for t, kind, _ in events if kind == "I"]
    form_done, key = inputs[-2], inputs[-1]
    menu_enter = None
    screen = Screen()
    marks = {"start": events[0][0]}
    last_looks = screen.looks()
    for t, kind, data in events:
        if kind == "I" and "menu" in marks and menu_enter is None:
            menu_enter = t
        if kind != "O":
            continue
        screen.feed(data)
        looks = screen.looks()
        changed = looks != last_looks
        last_looks = looks
        if changed:
            marks["end"] = t
        if "atz" not in marks and "ATZ" in screen.row(1):
            marks["atz"] = t
        if "menu" not in marks and screen.shows("EyE am done!"):
            marks["menu"] = t
        if "form" not in marks and menu_enter is not None and t > menu_enter:
            marks["form"] = t
        if "instructions" not in marks and t > form_done:
            marks["instructions"] = t
        if "instructions" in marks and "prompt" not in marks and screen.shows("Press A Key"):
            marks["prompt"] = t
        if "fade" not in marks and t > key and changed:
            marks["fade"] = t
        if "fade" in marks and "title" not in marks and screen.text().rstrip() == "K":
            marks["title"] = t
    missing = {"atz", "menu", "form", "instructions", "prompt", "fade", "title", "end"} - set(marks)
    if missing:
        raise SystemExit("not found in the run: " + ", ".join(sorted(missing)))
    return marks


def bytes_between(events, start, end):
    """Bytes written from time `start` up to (not including) time `end`; end None: to the end."""
    return sum(len(d) for t, kind, d in events
               if kind == "O" and t >= start and (end is None or t < end))


def end_tree(pid):
    """Ends a process and every process below it, by their pids, if any is still there."""
    try:
        children = open(f"/proc/{pid}/task/{pid}/children").read().split()
    except OSError:
        return
    for child in children:
        end_tree(int(child))
    try:
        os.kill(pid, 15)
    except OSError:
        pass


def run(kyxapp, env, args=""):
    """One whole run of `kyxapp` (with `args`) in a terminal described by `env`; returns
    (marks, events)."""
    if not shutil.which("tmux") or not shutil.which("script"):
        raise SystemExit("needs tmux and script")
    work = tempfile.mkdtemp(prefix="kyxapp-bench-")
    pane_pid = None
    sock = os.path.join(work, "tmux.sock")
    settings = " ".join(f"{k}={v}" for k, v in env.items())
    try:
        cmd = (f"exec env {settings} LANG=C.UTF-8 SDL_AUDIODRIVER=dummy script -q -f -m advanced "
               f"-B {work}/io.log -T {work}/timing.log -c '{kyxapp} {args}'")
        subprocess.run(["tmux", "-S", sock, "-f", "/dev/null", "new-session", "-d", "-s", "b",
                        "-x", "80", "-y", "25", "-c", work, cmd], check=True)
        tmux(sock, "set-option", "-t", "b", "remain-on-exit", "on")
        pane_pid = int(tmux(sock, "display", "-p", "-t", "b", "#{pane_pid}", capture=True))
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
        while time.time() < end:
            if tmux(sock, "display", "-p", "-t", "b", "#{pane_dead}", capture=True).strip() == "1":
                break
            time.sleep(0.1)
        events = read_log(work)
    finally:
        # A run that timed out leaves nothing behind. Only while the pane still runs is its
        # pid that of our script(1): once it has ended, the number may be another's.
        if pane_pid and tmux(sock, "display", "-p", "-t", "b", "#{pane_dead}",
                             capture=True).strip() == "0":
            end_tree(pane_pid)
        tmux(sock, "kill-server")
        shutil.rmtree(work, ignore_errors=True)
    return marks_of(events), events
