#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Runs a program and records how its process ended, as a shell's wait sees it.

  ended.py OUTFILE PROGRAM [ARGS...]

OUTFILE gets "exit N" or "signal N". Exits with the status a shell would give $?: N, or
128 + N for a signal. While it waits it takes no interrupt itself, as an interactive shell
does, so that Ctrl-C in the terminal reaches the program alone.
"""
import os
import signal
import subprocess
import sys


def main():
    out, argv = sys.argv[1], sys.argv[2:]
    for sig in (signal.SIGINT, signal.SIGQUIT):
        signal.signal(sig, signal.SIG_IGN)
    # The program starts with the dispositions a shell gives it, not the ones set above.
    child = subprocess.Popen(argv, restore_signals=True,
                             preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL)
                                                 for s in (signal.SIGINT, signal.SIGQUIT)])
    status = child.wait()
    with open(out + ".tmp", "w") as f:
        f.write("signal %d\n" % -status if status < 0 else "exit %d\n" % status)
    os.rename(out + ".tmp", out)
    return 128 - status if status < 0 else status


if __name__ == "__main__":
    sys.exit(main())
