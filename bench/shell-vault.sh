#!/usr/bin/env bash
# A 10,000-entry vault in the engine users run: the shell's benchmark build
# (ruvo-passwords-bench: the probe build whose page also loads
# bench/shell.bench.page.ts ahead of the product's unchanged script) under a
# private Xvfb display with openbox, an ordinary session bus and the
# accessibility bus, driven with real keys and clicks (xdotool). Every timing
# is taken in the page, up to the task after the next frame, with the helpers
# of the Chromium benchmark (bench/app-figures.ts).
# Keys and clicks are timed from the page's first sight of the event, whose
# time stamp here comes from the display server's clock. Medians, with the
# load average:
#   - unlock: submit → first rows painted, 10,000 mixed entries (budget 400 ms),
#     turn about with the PBKDF2-SHA256 600,000 floor in the same page;
#   - a search keystroke → next paint (budget 16 ms), beside the floor of a
#     keystroke in the passphrase field;
#   - opening an entry (a click on a row) → pane painted (budget 16 ms);
#   - the vault module's own unlock of 10,000 logins beside its floor
#     (bench/browser.bench.page.ts), without the interface;
#   - start → unlock form painted with that vault stored (the page's own clock,
#     from its navigation start), over 5 starts.
# usage: bench/shell-vault.sh [build dir] [rounds]   (default: build, 7)
#   KELVO_BENCH_BASELINE=<another ruvo-passwords-bench> adds it to the start figure, interleaved.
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
import json, os, statistics, subprocess, sys, time

sys.path.insert(0, os.environ["KELVO_E2E_DIR"])
from run import Probe, check, find_window, geometry, run, start_accessibility_bus, until

home = os.environ["KELVO_BENCH_HOME"]
rounds = int(os.environ["KELVO_BENCH_ROUNDS"])
env = dict(os.environ, XDG_RUNTIME_DIR=f"{home}/runtime", XDG_DATA_HOME=f"{home}/data",
           XDG_CACHE_HOME=f"{home}/cache", XDG_CONFIG_HOME=f"{home}/config", HOME=home)
env.pop("WAYLAND_DISPLAY", None)
PASSPHRASE = "correct horse battery staple"
COUNT = 10_000
FIELD = "input[type=password]"
SEARCH = "input[type=search]"

wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
while run("wmctrl", "-m").returncode != 0:
    time.sleep(0.1)
a11y = start_accessibility_bus(env)
binary = os.environ["KELVO_BENCH_BINARY"]
probe = Probe(binary, env)
figures = []

def figure(name, values, budget=None):
    figures.append((name, statistics.median(values), len(values), budget))

def reload():
    # As the lock does it: the shell loads the page anew in a new web process.
    loads = len(probe.named("load"))
    probe.send("window.__KELVO_BRIDGE__.invoke('kelvo_window', { action: 'reload' });")
    probe.wait_event("load", count=loads + 1)

def timed(kind, act):
    """Input-event time stamp → the task after the next frame, measured in the page."""
    probe.eval(f"window.appBench.arm({json.dumps(kind)}); return true;")
    act()
    return probe.eval("return await window.appBench.result();")

def row_point(window, index):
    """Screen point at the centre of the list's row `index`."""
    rect = probe.eval(f"const r = document.querySelectorAll('.item-open')[{index}].getBoundingClientRect();"
                      " return [r.x + r.width / 2, r.y + r.height / 2];")
    origin = geometry(window)
    return int(origin["X"] + rect[0]), int(origin["Y"] + rect[1])

def key(name):
    run("xdotool", "key", "--clearmodifiers", name)

try:
    probe.wait_event("load")
    window = find_window()
    run("xdotool", "windowactivate", "--sync", window)
    until(probe, "return typeof window.shellBench;", "object", "benchmark module")

    kdf, keeper = probe.eval(f"return await window.vaultBench.unlock({COUNT});", timeout=300)
    probe.eval(f"await window.shellBench.storeMixed({COUNT}); await window.vaultBench.reset(); return true;",
               timeout=120)
    probe.stop()

    # Fresh starts on the stored vault, turn about with the baseline build if given.
    starts = {"ours": (binary, [])}
    if os.environ["KELVO_BENCH_BASELINE"]:
        starts["baseline"] = (os.environ["KELVO_BENCH_BASELINE"], [])
    for _ in range(5):
        for program, times in starts.values():
            started = Probe(program, env)
            times.append(started.wait_event("form-painted")["detail"]["at"])
            started.stop()
    for who, (_, times) in starts.items():
        figure(f"start → unlock form painted, {COUNT} mixed entries ({who})", times)

    probe = Probe(binary, env)
    probe.wait_event("load")
    window = find_window()
    run("xdotool", "windowactivate", "--sync", window)

    unlocks, floors, field_keys = [], [], []
    for round in range(rounds + 1):
        reload()
        until(probe, f"return document.querySelectorAll('{FIELD}').length;", 1, "unlock form")
        probe.eval(f"window.shellBench.installTimer(true); document.querySelector('{FIELD}').focus(); return true;")
        if round:
            floors.append(probe.eval("return await window.shellBench.derivationTime();", timeout=30))
            for letter in "horse":
                field_keys.append(timed("keydown", lambda: key(letter)))
            key("ctrl+a")
        probe.eval("window.shellBench.installUnlockProbe(); return true;")
        run("xdotool", "type", "--clearmodifiers", "--delay", "10", PASSPHRASE, timeout=30)
        until(probe, f"return document.querySelector('{FIELD}').value.length;", len(PASSPHRASE), "passphrase typed")
        key("Return")
        marks = probe.eval("return await window.unlockBench;", timeout=60)
        if round:  # the first unlock warms up
            unlocks.append(marks)

    figure("floor: PBKDF2-SHA256 600,000 (product page)", floors)
    figure(f"unlock: submit → first rows painted, {COUNT} mixed entries",
           [m["painted"] - m["submit"] for m in unlocks], 400)
    # Where the unlock's time goes, as the Chromium benchmark splits it.
    steps = [("submit to derive", "submit", "deriveKeyStart"), ("derive", "deriveKeyStart", "deriveKeyEnd"),
             ("derive to decrypt", "deriveKeyEnd", "decryptStart"), ("decrypt", "decryptStart", "decryptEnd"),
             ("decode and parse", "decryptEnd", "parseEnd"), ("validate", "parseEnd", "validated"),
             ("sort, filter, first rows painted", "validated", "painted")]
    for label, start, end in steps:
        spans = [m[end] - m[start] for m in unlocks if start in m and end in m]
        if spans:
            figure(f"  unlock part: {label}", spans)
    figure("floor: keystroke in the passphrase field → next paint", field_keys)

    probe.eval("window.shellBench.installTimer(true); return true;")
    keystrokes = []
    for word in ["account", "github", "alice", "example", "key"]:
        probe.eval(f"document.querySelector('{SEARCH}').focus(); return true;")
        for letter in word:
            keystrokes.append(timed("keydown", lambda: key(letter)))
        key("ctrl+a")
        key("BackSpace")
        until(probe, f"return document.querySelector('{SEARCH}').value;", "", "search cleared")
    figure(f"list search: keystroke → next paint, {COUNT} mixed entries", keystrokes, 16)

    opens = []
    for i in range(15):
        x, y = row_point(window, i % 8)
        opens.append(timed("click", lambda: run("xdotool", "mousemove", str(x), str(y), "click", "1")))
    figure(f"select a row → pane painted, {COUNT} mixed entries", opens, 16)

    figures.append((kdf["name"] + " (vault module)", kdf["medianMs"], kdf["runs"], None))
    figures.append((keeper["name"] + " (vault module)", keeper["medianMs"], keeper["runs"], None))
    violations = probe.named("csp-violation")
    check(not violations, f"policy violations: {violations}")
finally:
    probe.stop()
    wm.terminate()
    if a11y:
        a11y.terminate()

print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; WebKitGTK, the shell's benchmark build")
for name, value, runs, budget in figures:
    verdict = f"  budget ≤ {budget} ms: {'within' if value <= budget else 'OVER'}" if budget else ""
    print(f"{name:<64} {value:9.2f} ms  (median of {runs}){verdict}")
PY
