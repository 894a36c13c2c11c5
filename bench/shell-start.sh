#!/usr/bin/env bash
# Start-up benchmark of the native shell, printed as medians of 5 runs (after
# one warm-up run) under a private Xvfb display with openbox:
#   - wall time from process start to the page's DOMContentLoaded, as the probe
#     build reports it (budget 1.0 s);
#     with the CPU time the process tree had used by then, which contention on
#     a busy machine inflates far less than the wall time;
#   - PSS and RSS of the whole process tree (UI, web and network processes)
#     two seconds after the page's load event, from /proc/*/smaps_rollup
#     (PSS budget 250 MiB);
#   - the size of the release executable.
# The accessibility bus runs throughout, as in a desktop session with assistive
# technology (the bus is started here unless the session already has one): the
# page's accessibility tree then lives in the web process, and that memory is
# the figure those users get.
# usage: bench/shell-start.sh [build dir]   (default: build; needs -DKELVO_PROBE=ON, the default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
release="$build/shell/ruvo-passwords"
probe="$build/shell/ruvo-passwords-probe"
[[ -x "$release" && -x "$probe" ]] || { echo "build the shell first (scripts/build)" >&2; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"

export KELVO_BENCH_HOME="$home" KELVO_BENCH_RELEASE="$release" KELVO_BENCH_PROBE="$probe"
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- /usr/bin/python3 - <<'PY' 2>/dev/null
import json, os, statistics, subprocess, time

home = os.environ["KELVO_BENCH_HOME"]
env = dict(os.environ, XDG_RUNTIME_DIR=f"{home}/runtime", XDG_DATA_HOME=f"{home}/data",
           XDG_CACHE_HOME=f"{home}/cache", XDG_CONFIG_HOME=f"{home}/config")
env.pop("WAYLAND_DISPLAY", None)
wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
while subprocess.run(["wmctrl", "-m"], capture_output=True).returncode != 0:
    time.sleep(0.1)

def bus_owned():
    reply = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                            "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus"],
                           capture_output=True, text=True)
    return "true" in reply.stdout

a11y = None
if not bus_owned():
    a11y = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    deadline = time.monotonic() + 10
    while not bus_owned():
        if time.monotonic() > deadline:
            raise SystemExit("the accessibility bus did not start")
        time.sleep(0.1)

def tree(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found

def memory(pid):
    totals = {"Pss": 0, "Rss": 0}
    for member in tree(pid):
        try:
            with open(f"/proc/{member}/smaps_rollup") as rollup:
                for line in rollup:
                    key, _, value = line.partition(":")
                    if key in totals:
                        totals[key] += int(value.split()[0])
        except OSError:
            pass
    return totals["Pss"] / 1024, totals["Rss"] / 1024

TICK = os.sysconf("SC_CLK_TCK")

def cpu_seconds(pid):
    total = 0
    for member in tree(pid):
        try:
            with open(f"/proc/{member}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return total / TICK

def once():
    started = time.monotonic()
    process = subprocess.Popen([os.environ["KELVO_BENCH_PROBE"]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=env, text=True)
    ready = None
    for line in process.stdout:
        kind = json.loads(line).get("event", {}).get("kind")
        if kind == "dom-content-loaded":
            ready = time.monotonic() - started
            cpu = cpu_seconds(process.pid)
        if kind == "load":
            break
    time.sleep(2)
    pss, rss = memory(process.pid)
    process.kill()
    process.wait()
    time.sleep(0.5)
    return ready, pss, rss, cpu

once()
runs = [once() for _ in range(5)]
if os.environ.get("KELVO_BENCH_VERBOSE"): print(runs)
wm.terminate()
if a11y:
    a11y.terminate()
    a11y.wait()
start = statistics.median(r[0] for r in runs)
pss = statistics.median(r[1] for r in runs)
rss = statistics.median(r[2] for r in runs)
cpu = statistics.median(r[3] for r in runs)
load = os.getloadavg()[0]
size = os.path.getsize(os.environ["KELVO_BENCH_RELEASE"]) / 1024
verdict = lambda ok: "within" if ok else "OVER"
print(f"{'start to DOMContentLoaded':<40} {start * 1000:9.0f} ms   (median of 5)  budget <= 1000 ms: {verdict(start <= 1.0)}")
print(f"{'  CPU time of the process tree by then':<40} {cpu * 1000:9.0f} ms   (median of 5; load average {load:.1f} on {os.cpu_count()} cores)")
print(f"{'PSS of the process tree after load':<40} {pss:9.1f} MiB  (median of 5)  budget <= 250 MiB: {verdict(pss <= 250)}")
print(f"{'RSS of the process tree after load':<40} {rss:9.1f} MiB  (median of 5)")
print(f"{'release executable size':<40} {size:9.0f} KiB")
PY
