#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Bytes benchmark: what the program writes to the terminal over a whole run (see
whole_run.py), per screen and per fade frame, in a truecolor, a 256-colour and a
16-colour terminal, and on the palette path (cells in the 16 indexed colours, the fade as
OSC 4 palette changes). The runs go in parallel, one per build and way of drawing.

It also checks that each way draws what the baseline build draws in the same terminal:
the menu and the filled form, and every frame from the fade to the end, as the eye sees
them (characters and RGB colours). The palette path is held against the baseline's truecolor
screens, since its colours are the DAC's own.

Usage: bench/bytes.py BUILD_DIR [BASELINE_BUILD_DIR]. Prints tab-separated rows (table.py)."""
import concurrent.futures
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import whole_run  # noqa: E402
from whole_run import Screen  # noqa: E402

FADE_FRAMES = 63  # the fade's frames that show a step, from its first step to the title

# Way of drawing: (terminal, program arguments, the baseline's way it is held against).
WAYS = {
    "truecolor": ("truecolor", "", "truecolor"),
    "256 colours": ("256 colours", "", "256 colours"),
    "16 colours": ("16 colours", "", "16 colours"),
    "palette": ("truecolor", "--palette=terminal", "truecolor"),
}
GOALS = {
    ("palette", "fade"): "< 10240",
    ("palette", "whole run"): "< 30720",
    ("256 colours", "fade"): "< 61440",
    ("truecolor", "whole run"): "<= 0.9x today",
}
SCREENS = [  # (name, from mark, to mark); None: to the end of the log
    ("start to menu", "start", "menu"),
    ("form", "form", "instructions"),
    ("instructions", "instructions", "fade"),
    ("fade", "fade", "title"),
    ("farewell text", "title", None),
    ("whole run", "start", None),
]


def masked(looks):
    """The screen without the spinner's characters (row 24), which show wherever it was
    when the key came."""
    rows = list(looks)
    rows[23] = tuple(("?", fg, bg) for _, fg, bg in rows[23])
    return tuple(rows)


def frames_after(events, start):
    """The screen as `start` comes, then after each frame from then on, repeats dropped.
    Writes less than 3 ms apart belong to one frame (frames come at least 14 ms apart)."""
    screen = Screen()
    shown = []
    last_t = None
    for t, kind, data in events:
        if kind != "O":
            continue
        # The terminal's own palette back at the end (OSC 104): the show is over.
        over = data.find(b"\x1b]104")
        if t >= start and (not shown or t - last_t >= 0.003):
            looks = masked(screen.looks())
            if not shown or shown[-1] != looks:
                shown.append(looks)
        screen.feed(data if over < 0 else data[:over])
        last_t = t
        if over >= 0:
            break
    looks = masked(screen.looks())
    if not shown or shown[-1] != looks:
        shown.append(looks)
    return shown


def is_mix(before, looks, after):
    return all(c in (p, n) for rp, r, rn in zip(before, looks, after) for p, c, n in zip(rp, r, rn))


def same_frames(a, b):
    """Whether two runs showed the same frames. A frame that one run's log splits into two
    reads shows half-drawn in between: a screen found only in one run, each cell of which
    shows the frame before or the frame after, is such a half, not a frame of its own. Two
    frames written close together under load may show as one: a frame may be missing, but
    none may show what the other run never showed."""
    def shown_by(frames, other):
        known = set(other)
        return all(f in known or (0 < i < len(frames) - 1 and is_mix(frames[i - 1], f, frames[i + 1]))
                   for i, f in enumerate(frames))
    return shown_by(a, b) and shown_by(b, a) and a[-1] == b[-1]


def settled_screens(events, marks):
    """The screen just before the menu's Enter and before the form's last Enter are
    answered: the menu and the form, each fully drawn."""
    screen = Screen()
    at = {}
    for t, kind, data in events:
        for name in ("form", "instructions"):
            if name not in at and t >= marks[name]:
                at[name] = screen.looks()
        if kind == "O":
            screen.feed(data)
    return at


def supports_palette_option(kyxapp):
    """Whether --help names --palette (a build without options starts its show instead,
    and ends at once without a terminal)."""
    r = subprocess.run([kyxapp, "--help"], stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=10)
    return b"--palette" in r.stdout


def main():
    builds = [os.path.abspath(b) for b in sys.argv[1:3]]
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        for which, build in enumerate(builds):
            kyxapp = os.path.join(build, "kyxapp")
            for way, (terminal, args, _) in WAYS.items():
                if args and not supports_palette_option(kyxapp):
                    continue
                jobs[(which, way)] = pool.submit(whole_run.run, kyxapp,
                                                 whole_run.TERMINALS[terminal], args)
        results = {k: f.result() for k, f in jobs.items()}

    for way, (_, _, held_against) in WAYS.items():
        for name, start, end in SCREENS:
            figures = []
            for which in (0, 1):
                if (which, way) not in results:
                    figures.append("")
                    continue
                marks, events = results[(which, way)]
                figures.append(str(whole_run.bytes_between(events, marks[start],
                                                           marks[end] if end else None)))
            if figures[0] == "":
                continue
            print(f"bytes, {way}: {name}\t{figures[0]}\t{figures[1]}\t\t{GOALS.get((way, name), '')}")
            if name == "fade":
                per = [f"{int(f) / FADE_FRAMES:.0f}" if f else "" for f in figures]
                print(f"bytes, {way}: per fade frame\t{per[0]}\t{per[1]}\t\t")
        if (0, way) in results and (1, held_against) in results:
            ours, base = results[(0, way)], results[(1, held_against)]
            same_marks = settled_screens(ours[1], ours[0]) == settled_screens(base[1], base[0])
            frames_alike = same_frames(frames_after(ours[1], ours[0]["fade"]),
                                       frames_after(base[1], base[0]["fade"]))
            verdict = "yes" if same_marks and frames_alike else "NO"
            if verdict == "NO":
                print(f"bytes.py: {way} differs from the baseline's {held_against} in "
                      + ("the menu or the form" if not same_marks else "the fade or the farewell"),
                      file=sys.stderr)
            print(f"screens, {way}: drawn as the baseline's {held_against}\t{verdict}\t\t\tyes")


main()
