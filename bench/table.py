#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Prints the benchmarks' rows as one table. Each row on stdin is tab-separated:

    figure, ours, baseline, adplay, goal[, floor]

(empty where there is none): adplay is the peer's figure for the same work, run side by side,
and floor what the least program doing that work through the same output costs. The table
adds ours / baseline, ours / adplay and ours / floor, and whether the goal is met. A goal is "< N", "<= N", "<= Kx today", "<= Kx adplay", "<= Kx floor", a bare
number (at most that), "yes", or any other text (shown, not judged).
Usage: table.py [BASELINE_LABEL] < rows"""
import re
import sys


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def ratio(a, b):
    a, b = number(a), number(b)
    if a is None or b is None or b == 0:
        return ""
    return f"{a / b:.3f}"


def verdict(goal, ours, base_ratio, adplay_ratio, floor_ratio):
    value = number(ours)
    m = re.fullmatch(r"(<=?) ([0-9.]+)x (today|adplay|floor)", goal)
    if m:
        r = number({"today": base_ratio, "adplay": adplay_ratio, "floor": floor_ratio}[m.group(3)])
        if r is None:
            return ""
        limit = float(m.group(2))
        return "met" if (r <= limit if m.group(1) == "<=" else r < limit) else "MISSED"
    m = re.fullmatch(r"(<=?) ([0-9.]+)", goal) or re.fullmatch(r"()([0-9.]+)", goal)
    if m and value is not None:
        limit = float(m.group(2))
        return "met" if (value < limit if m.group(1) == "<" else value <= limit) else "MISSED"
    if goal == "yes":
        return "met" if ours == "yes" else "MISSED"
    return ""


def main():
    label = sys.argv[1] if len(sys.argv) > 1 else "baseline"
    head = ["figure", "ours", label, "adplay", "floor", "ours/" + label, "ours/adplay",
            "ours/floor", "goal", "verdict"]
    rows = [head]
    for line in sys.stdin:
        if not line.strip():
            continue
        cells = (line.rstrip("\n").split("\t") + [""] * 6)[:6]
        name, ours, base, adplay, goal, floor = cells
        rb, ra, rf = ratio(ours, base), ratio(ours, adplay), ratio(ours, floor)
        rows.append([name, ours, base, adplay, floor, rb, ra, rf, goal,
                     verdict(goal, ours, rb, ra, rf)])
    widths = [max(len(r[i]) for r in rows) for i in range(len(head))]
    for k, r in enumerate(rows):
        print("  ".join(c.ljust(w) if i == 0 or i >= 8 else c.rjust(w)
                        for i, (c, w) in enumerate(zip(r, widths))).rstrip())
        if k == 0:
            print("  ".join("-" * w for w in widths).rstrip())


main()
