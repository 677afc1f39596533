#!/usr/bin/python3
"""Processor time of a server while one measurement runs: the process PID, its threads, and every
process it forks (tftpd-hpa serves each transfer from a child it never waits for, so the child's
time never reaches the parent's own counters).

    cpu_sampler.py PID      prints "ready" once it has looked, then, after SIGTERM, the milliseconds
                            of processor time those tasks used in between

Each task's run time (/proc/<pid>/task/<tid>/schedstat, in nanoseconds) is read every
INTERVAL_S seconds; a task that ends between two looks loses at most that much of its time."""
import os
import signal
import sys
import time

INTERVAL_S = 0.002


def tasks_of(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except OSError:
        return []


def children_of(pid, tid):
    try:
        with open(f"/proc/{pid}/task/{tid}/children") as f:
            return f.read().split()
    except OSError:
        return []


def run_time_ns(pid, tid):
    try:
        with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def look(root, seen):
    """Records the run time of every task beneath root in seen: (pid, tid) -> nanoseconds."""
    pending = [root]
    while pending:
        pid = pending.pop()
        for tid in tasks_of(pid):
            ns = run_time_ns(pid, tid)
            if ns is not None:
                seen[(pid, tid)] = ns
            pending.extend(children_of(pid, tid))


def main():
    root = sys.argv[1]
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(True))
    before = {}
    look(root, before)
    latest = dict(before)
    print("ready", flush=True)
    while not stop:
        look(root, latest)
        time.sleep(INTERVAL_S)
    look(root, latest)
    # A task born meanwhile started from nothing.
    used = sum(ns - before.get(task, 0) for task, ns in latest.items())
    print(f"{used / 1e6:.1f}", flush=True)


main()
