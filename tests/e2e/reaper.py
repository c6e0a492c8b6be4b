#!/usr/bin/env python3
"""reaper.py PIDFILE REPORT COMMAND [ARG...]

Runs COMMAND as a child, its pid written to PIDFILE, and is the subreaper of all that it starts:
a process that outlives COMMAND comes to this one, not to pid 1. When COMMAND has ended, each
process still left is written to REPORT (its pid and command line, one a line) and killed; REPORT
is empty when none was. Exits with COMMAND's status (128 + the signal's number when a signal
ended it). SIGTERM ends COMMAND at once, and what it left with it. COMMAND dies with this one.
"""
import ctypes
import os
import signal
import subprocess
import sys

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
libc = ctypes.CDLL(None, use_errno=True)


def children():
    """The live processes whose parent this one is: pid and command line."""
    me = str(os.getpid())
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                # The name, in parentheses, may hold blanks: the fields after it are state, ppid.
                state, ppid = f.read().rsplit(")", 1)[1].split()[:2]
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue  # ended meanwhile
        if ppid == me and state != "Z":
            found.append((int(pid), command))
    return found


def reap():
    """Reaps every child that has ended, without waiting for one that has not."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def main():
    pidfile, report, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("reaper.py: cannot become a subreaper: " + os.strerror(ctypes.get_errno()))
    child = subprocess.Popen(
        command, preexec_fn=lambda: libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0))
    signal.signal(signal.SIGTERM, lambda *_: child.kill())
    with open(pidfile + ".new", "w") as f:
        f.write(f"{child.pid}\n")
    os.rename(pidfile + ".new", pidfile)
    status = child.wait()
    reap()
    left = children()
    with open(report, "w") as f:
        for pid, line in left:
            f.write(f"{pid} {line}\n")
    for pid, _ in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    # What the killed ones leave in turn comes here too; reap until nothing is left.
    while children():
        for pid, _ in children():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            os.wait()
        except ChildProcessError:
            break
    reap()
    sys.exit(128 - status if status < 0 else status)


if __name__ == "__main__":
    main()
