#!/usr/bin/env python3
"""Times the player's whole run to its first game-scene frame against a bare `luajit -e ''`.

Run by bench/startup.sh through scripts/demo.sh, which installs the sample content, starts
the test game server and the notice endpoint, and calls this in the player's place with the
player's arguments and environment.  Settings come from the environment:
  STARTUP_PLAYER  the player (default build/bin/kvlhost)
  STARTUP_RUNS    timed runs of each program (default 20)
  STARTUP_GOAL    the largest acceptable ratio (default 8; "" for a case without a goal)
  STARTUP_CASE    what the run plays, named in the output and the table
  STARTUP_TABLE   a file to append the ratio rows to, one JSON object a line, for the
                  summary table of bench/run.sh
"""
import json
import os
import re
import selectors
import socket
import ssl
import statistics
import subprocess
import sys
import time

PLAYER = os.environ.get("STARTUP_PLAYER", "build/bin/kvlhost")
RUNS = int(os.environ.get("STARTUP_RUNS", "20"))
GOAL = float(os.environ.get("STARTUP_GOAL", "8") or "nan")
CASE = os.environ.get("STARTUP_CASE", "the sample game")
TABLE = os.environ.get("STARTUP_TABLE")
BASELINE = ["luajit", "-e", ""]
BIND_LINE = re.compile(rb"Register lua type cost time: ([0-9.]+)")
TIMELINE_RUNS = 5


def run(cmd, env=None):
    """One whole run: seconds from spawn to exit, and the output."""
    start = time.perf_counter()
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    return time.perf_counter() - start, p


def checked(cmd):
    seconds, p = run(cmd)
    if p.returncode != 0:
        sys.exit("startup: %s ended with %d:\n%s" % (" ".join(cmd), p.returncode, p.stdout.decode(errors="replace")))
    return seconds, p.stdout


def reached_game(out):
    # The pre-game state and the game state each bind the module tree once.
    return len(BIND_LINE.findall(out)) == 2


def timeline(cmd):
    """Milliseconds from spawn to the arrival of each output line, and to exit."""
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    sel = selectors.DefaultSelector()
    sel.register(p.stdout, selectors.EVENT_READ)
    lines, pending = [], b""
    while True:
        sel.select()
        chunk = os.read(p.stdout.fileno(), 65536)
        at = (time.perf_counter() - start) * 1e3
        if not chunk:
            break
        pending += chunk
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            lines.append((at, line))
    p.wait()
    return lines, (time.perf_counter() - start) * 1e3


def phases(cmd):
    """The player's run split at the two Binds, from their log lines' arrival."""
    lines, end = timeline(cmd)
    binds = [(at, float(m.group(1)) * 1e3) for at, line in lines for m in [BIND_LINE.search(line)] if m]
    if len(binds) != 2:
        return None
    (t1, b1), (t2, b2) = binds
    return [
        ("start to the pre-game Bind (loader, static set-up, privacy and boot scenes)", t1 - b1),
        ("Bind of the pre-game state", b1),
        ("pre-game state to the game scene (the pre-game scripts' work)", t2 - b2 - t1),
        ("Bind of the game state", b2),
        ("game scene's first frame, quit and exit", end - t2),
    ]


def loader_figures(cmd):
    """Shared objects mapped at start and the dynamic loader's start-up cycles."""
    env = dict(os.environ, LD_TRACE_LOADED_OBJECTS="1")
    objects = len([l for l in subprocess.run(cmd[:1], env=env, capture_output=True).stdout.splitlines() if b"=>" in l or b"ld-linux" in l])
    env = dict(os.environ, LD_DEBUG="statistics")
    err = subprocess.run(cmd, env=env, capture_output=True).stderr
    m = re.search(rb"total startup time in dynamic loader: ([0-9,]+) cycles", err)
    return objects, int(m.group(1).replace(b",", b"")) if m else None


def handshake_seconds():
    """A TLS handshake with the run's notice endpoint, from Python's OpenSSL client."""
    root, ca = os.environ.get("KVL_NOTICE_ROOT"), os.environ.get("KVL_CA_FILE")
    m = re.match(r"https://([^:/]+):([0-9]+)/", root or "")
    if not m or not ca:
        return None
    context = ssl.create_default_context(cafile=ca)
    best = None
    for _ in range(TIMELINE_RUNS):
        with socket.create_connection((m.group(1), int(m.group(2)))) as raw:
            start = time.perf_counter()
            with context.wrap_socket(raw, server_hostname=m.group(1)):
                took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def ms(seconds):
    return seconds * 1e3


def main():
    player = [PLAYER] + sys.argv[1:]
    # Outside the timed part: the first run unpacks the packaged content; both programs and
    # their files are in the page cache afterwards.
    _, out = checked(player)
    if not reached_game(out):
        sys.exit("startup: the player did not reach the game scene:\n" + out.decode(errors="replace"))
    checked(BASELINE)

    ours, base = [], []
    for _ in range(RUNS):  # interleaved, so a busy moment of the machine hits both
        base.append(checked(BASELINE)[0])
        seconds, out = checked(player)
        if not reached_game(out):
            sys.exit("startup: a run did not reach the game scene:\n" + out.decode(errors="replace"))
        ours.append(seconds)

    floor = [run([PLAYER])[0] for _ in range(RUNS)]  # usage error: loader, static set-up, exit
    split = [p for p in (phases(player) for _ in range(TIMELINE_RUNS)) if p]
    objects, cycles = loader_figures(player)
    base_objects, base_cycles = loader_figures(BASELINE)
    handshake = handshake_seconds()

    ratio_min = min(ours) / min(base)
    ratio_median = statistics.median(ours) / statistics.median(base)
    rows = [(name, statistics.median(p[i][1] for p in split)) for i, (name, _) in enumerate(split[0] if split else [])]
    rows.append(("kvlhost without arguments (loader, static set-up, usage exit), minimum", ms(min(floor))))
    if handshake is not None:
        rows.append(("a TLS handshake with the notice endpoint from Python's client, minimum", ms(handshake)))
    print("start-up playing %s, %d interleaved runs each, ms      min   median" % (CASE, RUNS))
    print("  luajit -e ''                                     %7.2f  %7.2f" % (ms(min(base)), ms(statistics.median(base))))
    print("  kvlhost to its first game-scene frame            %7.2f  %7.2f" % (ms(min(ours)), ms(statistics.median(ours))))
    print("  %-48s %7.1f  %7.1f" % ("ratio" if GOAL != GOAL else "ratio (goal %g)" % GOAL, ratio_min, ratio_median))
    print("where the player's time goes, ms (median of %d runs, split at the Binds' log lines)" % len(split))
    for name, value in rows:
        print("  %-76s %6.2f" % (name, value))
    print("  shared objects at start: %d (luajit: %d); dynamic loader at start: %s cycles (luajit: %s)"
          % (objects, base_objects, cycles, base_cycles))

    if TABLE:
        with open(TABLE, "a") as f:
            for what, ratio in (("min", ratio_min), ("median", ratio_median)):
                name = "startup, %s: kvlhost first game frame / luajit -e '' (%s of %d)" % (CASE, what, RUNS)
                row = {"name": name, "vs_baseline": ratio}
                if GOAL == GOAL:
                    row["goal"] = GOAL
                f.write(json.dumps(row) + "\n")


if __name__ == "__main__":
    main()
