#!/usr/bin/env bash
# Start-up benchmark of the native shell beside a peer desktop password
# manager (KeePassXC from apt, used only as a yardstick), both in the same run
# and interleaved, under a private Xvfb display with openbox, an ordinary
# session bus and the accessibility bus. Medians of 5 runs each, after one
# warm-up run each:
#   - start → window mapped: from process start until the window manager lists
#     the window (_NET_CLIENT_LIST, followed with xprop -spy); budget: ours no
#     later than the peer's;
#   - start → welcome screen painted and start → welcome form painted (ours):
#     the first frame that shows `.welcome` and `.welcome form`, as the probe
#     build reports it (a timer queued from the frame callback); budget for the
#     form 600 ms; start → DOMContentLoaded beside it, and the span between the
#     two paints, which the page spends opening the store and asking the shell
#     about the clipboard;
#   - the CPU time the process tree had used by the form's paint (ours) or
#     the map (peer), which contention on a busy machine inflates far less than
#     wall time;
#   - PSS and RSS of the whole process tree once idle (3 s after the form's
#     paint, or the peer's map), from /proc/*/smaps_rollup; budget 150 MiB;
#     with the private part (USS), which unlike PSS does not fall when other
#     programs on the machine map the same libraries, and its dirty part
#     (heaps, relocated library data), which other programs running the same
#     libraries (another instance of this one included) leave unchanged too;
#   - the size of the release executable.
# The accessibility bus runs throughout, as in a desktop session with assistive
# technology: the page's accessibility tree then lives in the web process, and
# that memory is the figure those users get.
# usage: bench/shell-start.sh [build dir]   (default: build; needs -DKELVO_PROBE=ON, the default)
#   KELVO_BENCH_BASELINE=<another probe build> adds it as a third column, in the same interleaved runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
release="$build/shell/ruvo-passwords"
probe="$build/shell/ruvo-passwords-probe"
[[ -x "$release" && -x "$probe" ]] || { echo "build the shell first (scripts/build)" >&2; exit 1; }
if ! command -v keepassxc >/dev/null; then
  sudo=""; [[ $(id -u) -eq 0 ]] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=900 keepassxc >/dev/null
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"

export KELVO_BENCH_BASELINE="${KELVO_BENCH_BASELINE:-}" KELVO_BENCH_HOME="$home" KELVO_BENCH_RELEASE="$release" KELVO_BENCH_PROBE="$probe"
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- /usr/bin/python3 - <<'PY' 2>/dev/null
import json, os, shutil, statistics, subprocess, threading, time

home = os.environ["KELVO_BENCH_HOME"]
env = dict(os.environ, XDG_RUNTIME_DIR=f"{home}/runtime", XDG_DATA_HOME=f"{home}/data",
           XDG_CACHE_HOME=f"{home}/cache", XDG_CONFIG_HOME=f"{home}/config", HOME=home)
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

# The window manager's list of managed windows, with the time of each change.
clients = {"listed": False, "at": None}
changed = threading.Condition()

def follow_client_list():
    spy = subprocess.Popen(["xprop", "-root", "-spy", "_NET_CLIENT_LIST"], stdout=subprocess.PIPE, text=True, env=env)
    for line in spy.stdout:
        listed = "0x" in line
        with changed:
            if listed and not clients["listed"]:
                clients["at"] = time.monotonic()
            clients["listed"] = listed
            changed.notify_all()

threading.Thread(target=follow_client_list, daemon=True).start()

def wait_listed(listed, timeout=30):
    with changed:
        if not changed.wait_for(lambda: clients["listed"] == listed, timeout):
            raise SystemExit(f"window {'not mapped' if listed else 'still mapped'} after {timeout}s")
        return clients["at"]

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
    totals = {"Pss": 0, "Rss": 0, "Private_Clean": 0, "Private_Dirty": 0}
    for member in tree(pid):
        try:
            with open(f"/proc/{member}/smaps_rollup") as rollup:
                for line in rollup:
                    key, _, value = line.partition(":")
                    if key in totals:
                        totals[key] += int(value.split()[0])
        except OSError:
            pass
    return (totals["Pss"] / 1024, totals["Rss"] / 1024, (totals["Private_Clean"] + totals["Private_Dirty"]) / 1024,
            totals["Private_Dirty"] / 1024)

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

def finish(process):
    process.kill()
    process.wait()
    wait_listed(False)
    time.sleep(0.5)

def ours(program=os.environ["KELVO_BENCH_PROBE"]):
    started = time.monotonic()
    process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=env, text=True)
    seen = {}
    for line in process.stdout:
        kind = json.loads(line).get("event", {}).get("kind")
        seen.setdefault(kind, time.monotonic() - started)
        if kind == "form-painted":
            cpu = cpu_seconds(process.pid)
            break
    mapped = wait_listed(True) - started
    time.sleep(3)
    pss, rss, uss, dirty = memory(process.pid)
    finish(process)
    welcome = seen.get("welcome-painted")
    return {"mapped": mapped, "uss": uss, "dirty": dirty, "welcome": welcome, "form": seen["form-painted"],
            "storage": seen["form-painted"] - welcome if welcome is not None else None,
            "ready": seen.get("dom-content-loaded"), "cpu": cpu, "pss": pss, "rss": rss}

def peer():
    started = time.monotonic()
    process = subprocess.Popen(["keepassxc"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    mapped = wait_listed(True) - started
    cpu = cpu_seconds(process.pid)
    time.sleep(3)
    pss, rss, uss, dirty = memory(process.pid)
    finish(process)
    return {"mapped": mapped, "cpu": cpu, "pss": pss, "rss": rss, "uss": uss, "dirty": dirty}

baseline = os.environ.get("KELVO_BENCH_BASELINE")
programs = {"ours": ours, "peer": peer}
if baseline:
    programs["baseline"] = lambda: ours(baseline)
for measure in programs.values():
    measure()
runs = {who: [] for who in programs}
for _ in range(5):
    for who, measure in programs.items():
        runs[who].append(measure())
if os.environ.get("KELVO_BENCH_VERBOSE"): print(json.dumps(runs))
load = os.getloadavg()[0]
wm.terminate()
if a11y:
    a11y.terminate()
    a11y.wait()

def median(who, key, scale=1000):
    values = [run[key] for run in runs.get(who, []) if run.get(key) is not None]
    return statistics.median(values) * scale if values else None

def row(label, key, unit, scale=1000, budget=""):
    cells = []
    for who in ("ours", "peer", "baseline"):
        if who in runs:
            value = median(who, key, scale)
            cells.append(f"{value:9.1f} {unit:<3}" if value is not None else " " * 13)
    print(f"{label:<36} {'  '.join(cells)}  {budget}")

verdict = lambda ok: "within" if ok else "OVER"
print(f"load average {load:.1f} on {os.cpu_count()} cores; medians of 5, interleaved in one run")
print(f"{'':<36} {'ours':>13}  {'peer':>13}" + (f"  {'baseline':>13}" if baseline else ""))
row("start to window mapped", "mapped", "ms",
    budget=f"budget ours <= peer: {verdict(median('ours', 'mapped') <= median('peer', 'mapped'))}")
row("start to DOMContentLoaded", "ready", "ms")
row("start to welcome screen painted", "welcome", "ms")
row("start to welcome form painted", "form", "ms", budget=f"budget <= 600 ms: {verdict(median('ours', 'form') <= 600)}")
row("  of which welcome screen to form", "storage", "ms", budget="(opening the store, asking the shell)")
row("CPU time of the tree by then", "cpu", "ms", budget="(peer: by its map)")
row("PSS of the process tree once idle", "pss", "MiB", scale=1,
    budget=f"budget <= 150 MiB: {verdict(median('ours', 'pss', 1) <= 150)}")
row("  private (USS) part of it", "uss", "MiB", scale=1, budget="(PSS falls as other programs share the libraries)")
row("  private dirty part of that", "dirty", "MiB", scale=1, budget="(unaffected by sharing: the steadiest memory figure)")
row("RSS of the process tree once idle", "rss", "MiB", scale=1)
print(f"{'release executable size':<36} {os.path.getsize(os.environ['KELVO_BENCH_RELEASE']) / 1024:9.0f} KiB")
PY
