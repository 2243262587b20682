#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Loudness of a raw audio capture (signed 16-bit, little-endian, stereo, 44,100 Hz) in
windows of 100 ms: prints one RMS value per window, on one line."""
import array
import math
import sys

RATE, CHANNELS, WINDOW_S = 44_100, 2, 0.1

samples = array.array("h")
with open(sys.argv[1], "rb") as f:
    samples.frombytes(f.read())
if sys.byteorder == "big":
    samples.byteswap()
step = int(RATE * CHANNELS * WINDOW_S)
levels = []
for i in range(0, len(samples) - step + 1, step):
    window = samples[i:i + step]
    levels.append(math.sqrt(sum(v * v for v in window) / len(window)))
print(" ".join("%.1f" % v for v in levels))
