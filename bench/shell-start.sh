#!/usr/bin/env bash
# Start-up benchmark of the native shell beside the engine's floor (the
# benchmark-only ruvo-passwords-floor: a bare host with the shell's engine
# settings serving one heading, one password field and one button) and a peer
# desktop password manager (KeePassXC from apt, used only as a yardstick), all
# in the same run and interleaved, at the machine's cores and pinned to two
# (taskset -c 0,1, or KELVO_BENCH_CPUS), under a private Xvfb display with openbox, an ordinary
# session bus and the accessibility bus. Each of our figures is printed beside
# the floor's and as a ratio to it. Medians of 5 runs each, after one warm-up
# run each:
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
#   - start → form painted under a desktop portal that never answers (a private
#     bus whose portal service starts and never takes its name), ours and the
#     floor's, at the machine's cores; budget: ours ≤ 1 s more than without;
#   - the size of the release executable.
# The accessibility bus runs throughout, as in a desktop session with assistive
# technology: the page's accessibility tree then lives in the web process, and
# that memory is the figure those users get.
# usage: bench/shell-start.sh [build dir]   (default: build; needs -DKELVO_PROBE=ON, the default)
#   KELVO_BENCH_BASELINE=<another probe build> adds it as another column, in the same interleaved runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
release="$build/shell/ruvo-passwords"
probe="$build/shell/ruvo-passwords-probe"
floor="$build/shell/ruvo-passwords-floor"
[[ -x "$release" && -x "$probe" ]] || { echo "build the shell first (scripts/build)" >&2; exit 1; }
cmake --build "$build" --target ruvo-passwords-floor >/dev/null
if ! command -v keepassxc >/dev/null; then
  sudo=""; [[ $(id -u) -eq 0 ]] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=900 keepassxc >/dev/null
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime" "$home/services"
# A private bus whose desktop portal is started on demand and never answers.
printf '[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/sleep 600\n' \
  >"$home/services/org.freedesktop.portal.Desktop.service"
cat >"$home/deaf-portal.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=$home</listen>
  <servicedir>$home/services</servicedir><standard_session_servicedirs/>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
    <allow own="*"/></policy></busconfig>
CONF

export KELVO_BENCH_BASELINE="${KELVO_BENCH_BASELINE:-}" KELVO_BENCH_HOME="$home" KELVO_BENCH_RELEASE="$release" \
  KELVO_BENCH_PROBE="$probe" KELVO_BENCH_FLOOR="$floor"
# The session's own chatter stays out of the figures; a failure still shows why.
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- /usr/bin/python3 - <<'PY' 2>"$home/stderr" || { status=$?; tail -n 20 "$home/stderr" >&2; exit "$status"; }
import json, os, shutil, signal, statistics, subprocess, threading, time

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

PINNED_CPUS = os.environ.get("KELVO_BENCH_CPUS", "0,1")
PINNED = ["taskset", "-c", PINNED_CPUS]


def on_deaf_portal_bus(command):
    """`command` on a session bus of its own whose portal never answers; its services' output stays off ours."""
    return ["sh", "-c", 'exec 3>&1; exec dbus-run-session --config-file="$0" -- sh -c \'exec "$@" >&3 3>&-\' sh "$@" >/dev/null',
            f"{home}/deaf-portal.conf", *command]


def ours(command, pinned=False, deaf=False):
    started = time.monotonic()
    process = subprocess.Popen(on_deaf_portal_bus(command) if deaf else (PINNED if pinned else []) + command,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                               text=True, start_new_session=deaf)
    seen = {}
    for line in process.stdout:
        kind = json.loads(line).get("event", {}).get("kind")
        seen.setdefault(kind, time.monotonic() - started)
        if kind == "form-painted":
            cpu = cpu_seconds(process.pid)
            break
    mapped = wait_listed(True) - started
    if deaf:  # only the start-up is measured there
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        wait_listed(False)
        time.sleep(0.5)
        return {"form": seen["form-painted"]}
    time.sleep(3)
    pss, rss, uss, dirty = memory(process.pid)
    finish(process)
    welcome = seen.get("welcome-painted")
    return {"mapped": mapped, "uss": uss, "dirty": dirty, "welcome": welcome, "form": seen["form-painted"],
            "storage": seen["form-painted"] - welcome if welcome is not None else None,
            "ready": seen.get("dom-content-loaded"), "cpu": cpu, "pss": pss, "rss": rss}


def peer(pinned=False):
    started = time.monotonic()
    process = subprocess.Popen((PINNED if pinned else []) + ["keepassxc"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, env=env)
    mapped = wait_listed(True) - started
    cpu = cpu_seconds(process.pid)
    time.sleep(3)
    pss, rss, uss, dirty = memory(process.pid)
    finish(process)
    return {"mapped": mapped, "cpu": cpu, "pss": pss, "rss": rss, "uss": uss, "dirty": dirty}


probe_build = [os.environ["KELVO_BENCH_PROBE"]]
floor_build = [os.environ["KELVO_BENCH_FLOOR"], "form"]
baseline = os.environ.get("KELVO_BENCH_BASELINE")
programs = {}
for cores, pinned in (("all", False), ("2", True)):
    programs[("ours", cores)] = lambda pinned=pinned: ours(probe_build, pinned)
    programs[("floor", cores)] = lambda pinned=pinned: ours(floor_build, pinned)
    programs[("peer", cores)] = lambda pinned=pinned: peer(pinned)
    if baseline:
        programs[("baseline", cores)] = lambda pinned=pinned: ours([baseline], pinned)
programs[("ours", "deaf")] = lambda: ours(probe_build, deaf=True)
programs[("floor", "deaf")] = lambda: ours(floor_build, deaf=True)
# A binary the build has just written is still dirty in the page cache, and smaps counts those pages as
# its process's private dirty memory until they are written back.
os.sync()
for measure in programs.values():
    measure()
runs = {who: [] for who in programs}
for _ in range(5):
    for who, measure in programs.items():
        runs[who].append(measure())
if os.environ.get("KELVO_BENCH_VERBOSE"): print(json.dumps({f"{w}@{c}": r for (w, c), r in runs.items()}))
load = os.getloadavg()
wm.terminate()
if a11y:
    a11y.terminate()
    a11y.wait()


def median(who, cores, key, scale=1000):
    values = [run[key] for run in runs.get((who, cores), []) if run.get(key) is not None]
    return statistics.median(values) * scale if values else None


verdict = lambda ok: "within" if ok else "OVER"
cell = lambda value, unit: f"{value:9.1f} {unit:<3}" if value is not None else " " * 13


def row(label, key, unit, cores, scale=1000, budget=None, note=""):
    value, floor = median("ours", cores, key, scale), median("floor", cores, key, scale)
    # The bare form is painted with its page, so a span the floor does not have gets no ratio.
    ratio = value / floor if value is not None and floor and floor >= 1 else None
    cells = [cell(value, unit), cell(floor, unit), f"{ratio:6.2f}x" if ratio is not None else " " * 7]
    for who in ("peer", "baseline"):
        if (who, cores) in runs:
            cells.append(cell(median(who, cores, key, scale), unit))
    if budget is not None and ratio is not None:
        note = f"budget <= {budget}x the floor: {verdict(ratio <= budget)} {note}"
    print(f"{label:<36} {'  '.join(cells)}  {note}")


print(f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} on {os.cpu_count()} cores; medians of 5,"
      " interleaved in one run (all cores and pinned to 2 alike)")
for cores in ("all", "2"):
    heading = f"at the machine's {os.cpu_count()} cores" if cores == "all" else f"at 2 cores (taskset -c {PINNED_CPUS})"
    print(f"\n{heading:<36} {'ours':>13}  {'floor':>13}  {'ratio':>7}  {'peer':>13}" + (f"  {'baseline':>13}" if baseline else ""))
    mapped_ok = median("ours", cores, "mapped") <= median("peer", cores, "mapped")
    row("start to window mapped", "mapped", "ms", cores, note=f"budget ours <= peer: {verdict(mapped_ok)}")
    row("start to DOMContentLoaded", "ready", "ms", cores)
    row("start to welcome screen painted", "welcome", "ms", cores)
    row("start to welcome form painted", "form", "ms", cores, budget=1.1)
    row("  of which welcome screen to form", "storage", "ms", cores, note="(opening the store, asking the shell)")
    row("CPU time of the tree by then", "cpu", "ms", cores, note="(peer: by its map)")
    row("PSS of the process tree once idle", "pss", "MiB", cores, scale=1, budget=1.1)
    row("  private (USS) part of it", "uss", "MiB", cores, scale=1)
    row("  private dirty part of that", "dirty", "MiB", cores, scale=1, budget=1.15)
    row("RSS of the process tree once idle", "rss", "MiB", cores, scale=1)
deaf, bare = median("ours", "deaf", "form"), median("ours", "all", "form")
print(f"\n{'under a portal that never answers':<36} {cell(deaf, 'ms')}  {cell(median('floor', 'deaf', 'form'), 'ms')}"
      f"           budget ours <= {bare:.0f} + 1000 ms: {verdict(deaf <= bare + 1000)}")
print(f"{'release executable size':<36} {os.path.getsize(os.environ['KELVO_BENCH_RELEASE']) / 1024:9.0f} KiB")
PY
