#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Timing benchmark: whole runs of the real program (see whole_run.py), measured from the
log of what it wrote and when:

  intro         from "ATZ" on the screen to the finished menu: 2,500 ms of pauses plus 30
                typed characters at 100 ms = 5,500 ms
  instructions  from the first output after the form's last Enter to the drawn
                "Press A Key" prompt: 461 sweep steps of 85 ms = 39,185 ms
  fade          from the fade's first frame to the title's first character: the other 63
                of its 64 display frames at 70.09 Hz, about 899 ms
  farewell text from the title's first character to the credit's last: 64 steps of 85 ms =
                5,440 ms

Usage: bench/timing.py BUILD_DIR. Each figure is the median of RUNS runs (default 3), in a
truecolor terminal; prints tab-separated rows (see table.py), the expected time as goal."""
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import whole_run  # noqa: E402

FRAME_S = 900 * 449 / 28_322_000
EXPECTED_S = {
    "intro": ("atz", "menu", 5.5),
    "instructions": ("instructions", "prompt", 461 * 0.085),
    "fade": ("fade", "title", 63 * FRAME_S),
    "farewell text": ("title", "end", 64 * 0.085),
}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    kyxapp = os.path.join(os.path.abspath(build), "kyxapp")
    runs = int(os.environ.get("RUNS", "3"))
    marks = [whole_run.run(kyxapp, whole_run.TERMINALS["truecolor"])[0] for _ in range(runs)]
    for name, (start, end, expected) in EXPECTED_S.items():
        m = statistics.median(r[end] - r[start] for r in marks)
        print(f"timing: {name}, ms\t{m * 1000:.1f}\t\t\t= {expected * 1000:.1f} "
              f"({100 * (m - expected) / expected:+.2f}%)")


main()
