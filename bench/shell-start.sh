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
#     form 600 ms; start → DOMContentLoaded beside it;
#   - the CPU time the process tree had used by the form's paint (ours) or
#     the map (peer), which contention on a busy machine inflates far less than
#     wall time;
#   - PSS and RSS of the whole process tree once idle (3 s after the form's
#     paint, or the peer's map), from /proc/*/smaps_rollup; budget 150 MiB;
#   - the size of the release executable.
# The accessibility bus runs throughout, as in a desktop session with assistive
# technology: the page's accessibility tree then lives in the web process, and
# that memory is the figure those users get.
# usage: bench/shell-start.sh [build dir]   (default: build; needs -DKELVO_PROBE=ON, the default)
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

export KELVO_BENCH_HOME="$home" KELVO_BENCH_RELEASE="$release" KELVO_BENCH_PROBE="$probe"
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

def finish(process):
    process.kill()
    process.wait()
    wait_listed(False)
    time.sleep(0.5)

def ours():
    started = time.monotonic()
    process = subprocess.Popen([os.environ["KELVO_BENCH_PROBE"]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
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
    pss, rss = memory(process.pid)
    finish(process)
    return {"mapped": mapped, "welcome": seen.get("welcome-painted"), "form": seen["form-painted"],
            "ready": seen.get("dom-content-loaded"), "cpu": cpu, "pss": pss, "rss": rss}

def peer():
    started = time.monotonic()
    process = subprocess.Popen(["keepassxc"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    mapped = wait_listed(True) - started
    cpu = cpu_seconds(process.pid)
    time.sleep(3)
    pss, rss = memory(process.pid)
    finish(process)
    return {"mapped": mapped, "cpu": cpu, "pss": pss, "rss": rss}

ours(), peer()
runs = {"ours": [], "peer": []}
for _ in range(5):
    runs["ours"].append(ours())
    runs["peer"].append(peer())
if os.environ.get("KELVO_BENCH_VERBOSE"): print(json.dumps(runs))
load = os.getloadavg()[0]
wm.terminate()
if a11y:
    a11y.terminate()
    a11y.wait()

def median(who, key):
    return statistics.median(run[key] for run in runs[who])

verdict = lambda ok: "within" if ok else "OVER"
print(f"load average {load:.1f} on {os.cpu_count()} cores; medians of 5, interleaved with the peer (KeePassXC)")
print(f"{'':<40} {'ours':>9}      {'peer':>9}")
mapped, peer_mapped = median("ours", "mapped"), median("peer", "mapped")
print(f"{'start to window mapped':<40} {mapped * 1000:9.0f} ms   {peer_mapped * 1000:9.0f} ms  "
      f"budget ours <= peer: {verdict(mapped <= peer_mapped)}")
print(f"{'start to DOMContentLoaded':<40} {median('ours', 'ready') * 1000:9.0f} ms")
print(f"{'start to welcome screen painted':<40} {median('ours', 'welcome') * 1000:9.0f} ms")
form = median("ours", "form")
print(f"{'start to welcome form painted':<40} {form * 1000:9.0f} ms   {'':>9}     budget <= 600 ms: {verdict(form <= 0.6)}")
print(f"{'  CPU time of the tree by then':<40} {median('ours', 'cpu') * 1000:9.0f} ms   "
      f"{median('peer', 'cpu') * 1000:9.0f} ms  (peer: by its map)")
pss = median("ours", "pss")
print(f"{'PSS of the process tree once idle':<40} {pss:9.1f} MiB  {median('peer', 'pss'):9.1f} MiB "
      f"budget <= 150 MiB: {verdict(pss <= 150)}")
print(f"{'RSS of the process tree once idle':<40} {median('ours', 'rss'):9.1f} MiB  {median('peer', 'rss'):9.1f} MiB")
print(f"{'release executable size':<40} {os.path.getsize(os.environ['KELVO_BENCH_RELEASE']) / 1024:9.0f} KiB")
PY
