#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Plays a bulletin board for the door's end-to-end tests.

Listens on a loopback TCP port, answers each caller as a telnet board does (it asks the
client for character mode, and for its window size, whose answer reaches the door), writes a
DOOR32.SYS for the caller's node and starts the door with the connection open in it: the
socket inherited under its own number (comm type 2), or as the door's stdin and stdout
(comm type 0, and always for DOOR.SYS and DORINFOn.DEF). When the door ends, the board hangs
up.

  board.py [options] -- PROGRAM [ARGS...]

ARGS may hold {drop} (the node's drop file) and {node}. For node N the board keeps, in
DIR/nodeN/: the drop file, pid (the door's process id), status (its exit status, once it has
ended), stderr (what the door wrote there, unless it goes to the caller) and ended (the
time the door ended, in seconds of time.monotonic()) and how ("exit N" or "signal N").
"""
import argparse
import os
import socket
import subprocess
import sys
import threading
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, NAWS = 1, 3, 31


def door_sys(args, node):
    """DOOR.SYS as a board writes it: 52 lines, of which the door reads a few."""
    lines = ["COM0:", "38400", "8", str(node), "38400", "Y", "Y", "Y", "Y",
             "Test Caller %d" % node, "Springfield, IL", "555-555-0100", "555-555-0199",
             "SECRET", "100", "42", "12/23/26", str(args.minutes * 60), str(args.minutes),
             "GR" if args.emulation else "NG", "24", "N", "1", "1", "12/31/99", str(node), "Z",
             "5", "12", "0", "9999", "01/01/80", "C:\\BBS", "C:\\BBS\\GEN", "Sysop",
             args.handle.replace("{node}", str(node)), "00:00", "Y", "N", "Y", "7", "0",
             "12/22/26", "03:57", "22:10", "9999", "0", "120", "340", "None", "3", "10"]
    return "".join(l + "\r\n" for l in lines)


def dorinfo_def(args, node):
    """DORINFOn.DEF: 13 lines, the caller's handle split into first and last name."""
    first, _, last = args.handle.replace("{node}", str(node)).partition(" ")
    lines = ["KYX TEST BOARD", "SYSOP", "NAME", "COM0", "38400 BAUD,N,8,1", " 0", first, last,
             "SPRINGFIELD, IL", str(min(args.emulation, 1)), "100", str(args.minutes), "-1"]
    return "".join(l + "\r\n" for l in lines)


def drop_file(args, node, handle):
    if args.format == "door.sys":
        return door_sys(args, node)
    if args.format == "dorinfo":
        return dorinfo_def(args, node)
    lines = [
        str(args.comm),
        str(handle),
        str(args.baud),
        "KyX Test Board 1.0",
        str(node),
        "Test Caller %d" % node,
        args.handle.replace("{node}", str(node)),
        "100",
        str(args.minutes),
        str(args.emulation),
        str(node),
    ]
    return "".join(l + "\r\n" for l in lines)


def negotiate(conn, wait):
    # Character mode: the board echoes and suppresses go-ahead. A board reads what the client
    # answers before it starts a door.
    conn.sendall(bytes([IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, SGA]))
    conn.settimeout(0.2)
    until = time.monotonic() + wait
    while time.monotonic() < until:
        try:
            if not conn.recv(4096):
                break
        except socket.timeout:
            pass
    conn.settimeout(None)
    # Asked last, so that the client's answer and its window size reach the door: the door
    # must take them out of what the caller types.
    conn.sendall(bytes([IAC, DO, NAWS]))


def serve(args, conn, node):
    node_dir = os.path.join(args.dir, "node%d" % node)
    os.makedirs(node_dir, exist_ok=True)
    if args.negotiate:
        negotiate(conn, args.negotiate)
    fd = conn.fileno()
    name = {"door32": "DOOR32.SYS", "door.sys": "DOOR.SYS", "dorinfo": "DORINFO%d.DEF" % node}
    drop = os.path.join(node_dir, name[args.format])
    # Bytes of the handle as the command line gave them, whatever they are.
    with open(drop, "w", newline="", encoding="utf-8", errors="surrogateescape") as f:
        f.write(drop_file(args, node, fd if args.comm == 2 else 0))
    argv = [a.replace("{drop}", drop).replace("{node}", str(node)) for a in args.program]
    err = open(os.path.join(node_dir, "stderr"), "wb")
    if args.comm == 2 and args.format == "door32":
        io = dict(stdin=subprocess.DEVNULL, stdout=err, stderr=err, pass_fds=(fd,))
    else:
        io = dict(stdin=fd, stdout=fd, stderr=fd if args.stderr_to_caller else err)
    child = subprocess.Popen(argv, cwd=args.dir, **io)
    with open(os.path.join(node_dir, "pid"), "w") as f:
        f.write("%d\n" % child.pid)
    status = child.wait()
    ended = time.monotonic()
    err.close()
    with open(os.path.join(node_dir, "ended"), "w") as f:
        f.write("%.3f\n" % ended)
    with open(os.path.join(node_dir, "how"), "w") as f:
        f.write("signal %d\n" % -status if status < 0 else "exit %d\n" % status)
    with open(os.path.join(node_dir, "status"), "w") as f:
        f.write("%d\n" % (status if status >= 0 else 128 - status))
    try:
        conn.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    conn.close()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--dir", required=True, help="the door's directory: answers, nodes")
    p.add_argument("--port-file", required=True, help="where the port is written")
    p.add_argument("--callers", type=int, default=1, help="callers to take, one node each")
    p.add_argument("--comm", type=int, default=2, choices=(0, 1, 2), help="comm type")
    p.add_argument("--minutes", type=int, default=60, help="the caller's minutes left")
    p.add_argument("--emulation", type=int, default=1)
    p.add_argument("--baud", default="115200", help="the caller's rate, as the drop file gives it")
    p.add_argument("--handle", default="Caller {node}", help="the caller's handle")
    p.add_argument("--format", default="door32", choices=("door32", "door.sys", "dorinfo"),
                   help="the drop file's format (the last two: stdin and stdout, comm 0)")
    p.add_argument("--negotiate", type=float, default=0.5,
                   help="seconds to read the client's answers; 0: no negotiation")
    p.add_argument("--stderr-to-caller", action="store_true",
                   help="a stdio door's stderr is the connection too")
    p.add_argument("program", nargs=argparse.REMAINDER)
    args = p.parse_args()
    if args.program[:1] == ["--"]:
        args.program = args.program[1:]
    if not args.program:
        p.error("no door to start")

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(args.callers)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % listener.getsockname()[1])
    os.rename(tmp, args.port_file)

    nodes = []
    for node in range(1, args.callers + 1):
        conn, _ = listener.accept()
        t = threading.Thread(target=serve, args=(args, conn, node))
        t.start()
        nodes.append(t)
    listener.close()
    for t in nodes:
        t.join()


if __name__ == "__main__":
    sys.exit(main())
