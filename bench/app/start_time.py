#!/usr/bin/env python3
"""Times the program's start: from starting the process to the loaded tree painted.

Run under an X server (xvfb-run). Each run starts the program with a fresh registry and working
folder on the given database, with VORLAN_TRACE_STARTUP set, reads the moment the tree was first
painted from its standard error (CLOCK_MONOTONIC, the clock time.monotonic() reads), ends it with
SIGTERM and waits for it. Prints JSON: the seconds of every run, and the time of one plain read
of the database file measured between the runs (the reference).
    start_time.py PROGRAM DATABASE RUNS
"""
import json
import os
import select
import signal
import subprocess
import sys
import tempfile
import time


def one_start(program, database):
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ)
        env["VORLAN_TRACE_STARTUP"] = "1"
        env["VORLAN_REGISTRY_FILE"] = os.path.join(scratch, "user.reg")
        env["VORLAN_TEMP_DIR"] = os.path.join(scratch, "temp")
        os.makedirs(env["VORLAN_TEMP_DIR"])
        env.pop("XDG_RUNTIME_DIR", None)
        started = time.monotonic()
        process = subprocess.Popen([program, database], env=env, stderr=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        steps = {}
        buffered = b""
        deadline = started + 60
        try:
            while "tree-painted" not in steps:
                if time.monotonic() > deadline:
                    raise RuntimeError("no painted tree within 60 s")
                ready, _, _ = select.select([process.stderr], [], [], 1.0)
                if not ready:
                    continue
                chunk = os.read(process.stderr.fileno(), 65536)
                if not chunk:
                    raise RuntimeError("the program ended before painting its tree")
                buffered += chunk
                *lines, buffered = buffered.split(b"\n")
                for line in lines:
                    parts = line.decode(errors="replace").split()
                    if len(parts) == 3 and parts[0] == "vorlan-startup":
                        steps[parts[2]] = float(parts[1]) / 1e3 - started
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        return steps


def read_once(path):
    started = time.monotonic()
    with open(path, "rb", buffering=0) as f:
        while f.read(1 << 16):
            pass
    return time.monotonic() - started


def main():
    program, database, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    one_start(program, database)  # warms the caches as a user's second start would
    starts, reads, steps = [], [], []
    for _ in range(runs):
        reads.append(read_once(database))
        run = one_start(program, database)
        starts.append(run["tree-painted"])
        steps.append(run)
    json.dump({"starts": starts, "reads": reads, "steps": steps}, sys.stdout)


if __name__ == "__main__":
    main()
