#!/usr/bin/env bash
# The lock's cost in the engine users run: from the lock shortcut (Ctrl+Shift+L,
# a real key press) while a 10,000-entry vault is unlocked, to the unlock form
# of the locked page painted, as the shell's benchmark build reports it (a
# timer queued from the frame callback), timed at arrival in this script.
# The lock ends the web process and loads the locked page in a new one, so
# the figure holds that process's start. Under a private Xvfb display with
# openbox, an ordinary session bus and the accessibility bus. Medians, with
# the load average, and the resident memory of the web process once locked.
# usage: bench/shell-lock.sh [build dir] [rounds]   (default: build, 7)
#   KELVO_BENCH_BASELINE=<another ruvo-passwords-bench> (an earlier build, e.g.
#   one whose lock reloaded the page in the same process) is measured in the
#   same run, interleaved, and each figure is given as a ratio to it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
cmake --build "$build" --target ruvo-passwords-bench >/dev/null
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"

export KELVO_BENCH_HOME="$home" KELVO_BENCH_BINARY="$build/shell/ruvo-passwords-bench" \
  KELVO_BENCH_ROUNDS="${2:-7}" KELVO_E2E_DIR="$root/shell/tests/e2e" KELVO_BENCH_BASELINE="${KELVO_BENCH_BASELINE:-}"
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- /usr/bin/python3 - <<'PY' 2>/dev/null
import os, statistics, subprocess, sys, time

sys.path.insert(0, os.environ["KELVO_E2E_DIR"])
from run import Probe, find_window, run, start_accessibility_bus, until, web_processes

home = os.environ["KELVO_BENCH_HOME"]
rounds = int(os.environ["KELVO_BENCH_ROUNDS"])
env = dict(os.environ, XDG_RUNTIME_DIR=f"{home}/runtime", XDG_DATA_HOME=f"{home}/data",
           XDG_CACHE_HOME=f"{home}/cache", XDG_CONFIG_HOME=f"{home}/config", HOME=home)
env.pop("WAYLAND_DISPLAY", None)
PASSPHRASE = "correct horse battery staple"
COUNT = 10_000
FIELD = "input[type=password]"
WORKSPACE = "return document.documentElement.hasAttribute('data-kelvo-workspace');"

wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
while run("wmctrl", "-m").returncode != 0:
    time.sleep(0.1)
a11y = start_accessibility_bus(env)
builds = {"ours": os.environ["KELVO_BENCH_BINARY"]}
if os.environ["KELVO_BENCH_BASELINE"]:
    builds["baseline"] = os.environ["KELVO_BENCH_BASELINE"]
locks = {who: [] for who in builds}
memory = {who: [] for who in builds}

def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))

probe = Probe(builds["ours"], env)
try:
    probe.wait_event("load")
    until(probe, "return typeof window.shellBench;", "object", "benchmark module")
    probe.eval(f"await window.shellBench.storeMixed({COUNT}); return true;", timeout=120)
finally:
    probe.stop()

try:
    for round in range(rounds + 1):
        for who, binary in builds.items():
            probe = Probe(binary, env)
            try:
                probe.wait_event("form-painted")
                window = find_window()
                run("xdotool", "windowactivate", "--sync", window)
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
                if round:  # the first round warms up
                    locks[who].append((shown - pressed) * 1000)
                    memory[who].append(sum(resident_kib(pid) for pid in web_processes(probe.process.pid)) / 1024)
            finally:
                probe.stop()
finally:
    wm.terminate()
    if a11y:
        a11y.terminate()

print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; WebKitGTK, the shell's benchmark build")
for label, table, unit in (("lock key → unlock form painted, 10,000 mixed entries", locks, "ms"),
                           ("web process resident once locked", memory, "MiB")):
    for who, values in table.items():
        median = statistics.median(values)
        ratio = ""
        if who != "baseline" and "baseline" in table:
            ratio = f"  ×{median / statistics.median(table['baseline']):.2f} of the baseline"
        print(f"{label} ({who}){'':<4} {median:9.1f} {unit}  (median of {len(values)}){ratio}")
PY
