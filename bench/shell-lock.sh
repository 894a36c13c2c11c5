#!/usr/bin/env bash
# The lock's cost in the engine users run: from the lock shortcut (Ctrl+Shift+L,
# a real key press) while a 10,000-entry vault is unlocked, to the unlock form
# of the locked page painted, as the shell's benchmark build reports it (a
# timer queued from the frame callback), timed at arrival in this script.
# The lock ends the web process and loads the locked page in a new one, so
# the figure holds that process's start. Beside it, from the same rounds:
# start → unlock form painted of the same build on the same stored vault
# (process start to that paint; budget: the lock ≤ 1.2x of it), and the
# engine's floor (ruvo-passwords-floor: the shell's engine settings, a bare
# form) from process start to its form painted. Under a private Xvfb display
# with openbox, an ordinary session bus and the accessibility bus; medians,
# with the load average, at the machine's cores and pinned to two
# (taskset -c 0,1, or KELVO_BENCH_CPUS), and the resident memory of the web process once locked.
# usage: bench/shell-lock.sh [build dir] [rounds]   (default: build, 7)
#   KELVO_BENCH_BASELINE=<another ruvo-passwords-bench> (an earlier build, e.g.
#   one whose lock reloaded the page in the same process) is measured in the
#   same rounds, interleaved, and each of its figures is printed beside ours.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/shell-session.sh" "${1:-}" "${2:-7}" ruvo-passwords-bench ruvo-passwords-floor
run_session <<'PY'
import os, statistics, sys, time

sys.path.insert(0, os.environ["KELVO_BENCH_DIR"])
from shell_session import CORES, COUNT, FIELD, PASSPHRASE, PINNED_CPUS, Desktop, baseline, binary, env, floor, rounds, store_mixed
from run import Probe, find_window, run, until, web_processes

WORKSPACE = "return document.documentElement.hasAttribute('data-kelvo-workspace');"
builds = {"ours": binary, **({"baseline": baseline} if baseline else {})}
figures = {}  # (figure, who, cores) → values


def add(name, who, cores, value):
    figures.setdefault((name, who, cores), []).append(value)


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:")) / 1024


def lock_round(command, who, cores, timed):
    probe = Probe(command, env)
    try:
        started = probe.wait_event("form-painted")["at"]
        run("xdotool", "windowactivate", "--sync", find_window())
        until(probe, f"return document.querySelectorAll('{FIELD}').length;", 1, "unlock form")
        run("xdotool", "type", "--clearmodifiers", "--delay", "5", PASSPHRASE, timeout=30)
        run("xdotool", "key", "--clearmodifiers", "Return")
        until(probe, WORKSPACE, True, "workspace", timeout=60)
        probe.settle(0.5)
        painted = len(probe.named("form-painted"))
        pressed = time.monotonic() - probe.started
        run("xdotool", "key", "--clearmodifiers", "ctrl+shift+l")
        shown = probe.wait_event("form-painted", count=painted + 1, timeout=30)["at"]
        probe.settle(1.0)
        if timed:
            add("start", who, cores, started * 1000)
            add("lock", who, cores, (shown - pressed) * 1000)
            add("memory", who, cores, sum(resident_mib(pid) for pid in web_processes(probe.process.pid)))
    finally:
        probe.stop()


def floor_round(prefix, cores, timed):
    probe = Probe([*prefix, floor, "form"], env)
    try:
        started = probe.wait_event("form-painted")["at"]
        if timed:
            add("start", "floor", cores, started * 1000)
    finally:
        probe.stop()
    time.sleep(0.3)


desktop = Desktop()
try:
    probe = Probe(binary, env)
    try:
        probe.wait_event("load")
        store_mixed(probe)
    finally:
        probe.stop()
    for round in range(rounds + 1):  # the first round warms up
        for cores, prefix in CORES:
            for who, build in builds.items():
                lock_round([*prefix, build], who, cores, round > 0)
            floor_round(prefix, cores, round > 0)
finally:
    desktop.stop()

median = lambda name, who, cores: statistics.median(figures[(name, who, cores)])
load = os.getloadavg()
print(f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} on {os.cpu_count()} cores; WebKitGTK, the shell's"
      f" benchmark build, {COUNT:,} mixed entries stored; medians of {rounds}, interleaved with the engine's floor")
for cores, _ in CORES:
    print(f"\nat the machine's {os.cpu_count()} cores" if cores == "all" else f"\npinned to 2 cores (taskset -c {PINNED_CPUS})")
    bare = median("start", "floor", cores)
    print(f"{'start → form painted (floor, bare form)':<56} {bare:9.1f} ms")
    for who in builds:
        start, lock = median("start", who, cores), median("lock", who, cores)
        ratio = lock / start
        print(f"{f'start → unlock form painted ({who})':<56} {start:9.1f} ms  {start / bare:5.2f}x the floor")
        print(f"{f'lock key → unlock form painted ({who})':<56} {lock:9.1f} ms  {lock / bare:5.2f}x the floor,"
              f" {ratio:4.2f}x start → form: {'within' if ratio <= 1.2 else 'OVER'} budget 1.2x")
        print(f"{f'web process resident once locked ({who})':<56} {median('memory', who, cores):9.1f} MiB")
PY
