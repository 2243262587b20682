#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Which threads of a process can have the run's signals delivered to them.

  signal_mask.py PID

Reads each thread's SigBlk and SigIgn from the kernel's status files and prints one line:
the number of threads, then for SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT and SIGWINCH the
number of threads that neither block nor ignore it, e.g. "threads=4 INT=0 TERM=0 ...".
"""
import glob
import signal
import sys

NAMES = ["INT", "TERM", "HUP", "TSTP", "CONT", "WINCH"]


def masks(status_file):
    fields = {}
    with open(status_file) as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return int(fields["SigBlk"], 16), int(fields["SigIgn"], 16)


def main():
    pid = sys.argv[1]
    threads = [masks(p) for p in glob.glob("/proc/%s/task/*/status" % pid)]
    out = ["threads=%d" % len(threads)]
    for name in NAMES:
        bit = 1 << (getattr(signal, "SIG" + name) - 1)
        open_to = sum(1 for blk, ign in threads if not (blk | ign) & bit)
        out.append("%s=%d" % (name, open_to))
    print(" ".join(out))


if __name__ == "__main__":
    main()
