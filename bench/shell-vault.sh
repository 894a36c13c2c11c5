#!/usr/bin/env bash
# A 10,000-entry vault in the engine users run, beside the engine's floor
# (ruvo-passwords-floor: a bare host with the shell's engine settings, serving
# a bare form, and a 20-row list of 10,000 titles filtered on each keystroke):
# the shell's benchmark build
# (ruvo-passwords-bench: the probe build whose page also loads
# bench/shell.bench.page.ts ahead of the product's unchanged script) under a
# private Xvfb display with openbox, an ordinary session bus and the
# accessibility bus, driven with real keys and clicks (xdotool). Every timing
# is taken in the page, up to the task after the next frame, with the helpers
# of the Chromium benchmark (bench/app-figures.ts).
# Keys and clicks are timed from the page's first sight of the event, whose
# time stamp here comes from the display server's clock. Medians, with the
# load average, at the machine's cores and pinned to two (taskset -c 0,1, or KELVO_BENCH_CPUS),
# ours and the floor's turn about:
#   - unlock: submit → first rows painted, 10,000 mixed entries (budget 400 ms),
#     turn about with the PBKDF2-SHA256 600,000 floor in the same page;
#   - a search keystroke → next paint, beside the bare list's (budget 1.5x)
#     and a keystroke in the passphrase field;
#   - the same keys from their press at the display server (XTest) to the
#     first changed pixels of the search field (XGetImage), beside the bare
#     list's (budget 1.3x);
#   - opening an entry (a click on a row) → pane painted, beside a click on
#     a row of the bare list (budget 1.5x);
#   - the three again beside the bare list made as wide as ours with no entry
#     open (the floor's list-wide page), which paints the same area: no budget,
#     it tells the area painted from our own cost;
#   - the vault module's own unlock of 10,000 logins beside its floor
#     (bench/browser.bench.page.ts), without the interface;
#   - navigation → unlock form painted with that vault stored (the page's own
#     clock), beside the bare form's, over 5 starts (start → form from
#     process start is bench/shell-start.sh's).
# usage: bench/shell-vault.sh [build dir] [rounds]   (default: build, 7)
#   KELVO_BENCH_BASELINE=<another ruvo-passwords-bench> adds it to the start figure, interleaved.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/shell-session.sh" "${1:-}" "${2:-7}" ruvo-passwords-bench ruvo-passwords-floor
run_session <<'PY'
import ctypes, json, os, statistics, sys, time

sys.path.insert(0, os.environ["KELVO_BENCH_DIR"])
from shell_session import COUNT, CORES, FIELD, PASSPHRASE, PINNED_CPUS, Desktop, baseline, binary, env, floor, rounds
from run import Probe, check, find_window, geometry, run, until

SEARCH = "input[type=search]"

desktop = Desktop()
probe = Probe(binary, env)
figures = {}  # (name, cores) → (values, budget as a ratio to the floor or in ms, floor's name)


def figure(name, cores, values, budget=None, floor_name=None):
    figures[(name, cores)] = (values, budget, floor_name)


def reload(probe):
    # As the lock does it: the shell loads the page anew in a new web process.
    loads = len(probe.named("load"))
    probe.send("window.__KELVO_BRIDGE__.invoke('kelvo_window', { action: 'reload' });")
    probe.wait_event("load", count=loads + 1)


def timed(probe, kind, act):
    """Input-event time stamp → the task after the next frame, measured in the page."""
    probe.eval(f"window.appBench.arm({json.dumps(kind)}); return true;")
    act()
    return probe.eval("return await window.appBench.result();")


def row_point(probe, window, index):
    """Screen point at the centre of the list's row `index`."""
    rect = probe.eval(f"const r = document.querySelectorAll('.item-open')[{index}].getBoundingClientRect();"
                      " return [r.x + r.width / 2, r.y + r.height / 2];")
    origin = geometry(window)
    return int(origin["X"] + rect[0]), int(origin["Y"] + rect[1])


def key(name):
    run("xdotool", "key", "--clearmodifiers", name)


class Screen:
    """The display's pixels and keyboard through Xlib and XTest, without a process between key and grab."""

    class Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(Screen.Image)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(None)
        check(self.display, "no X display")
        self.root = self.x.XDefaultRootWindow(self.display)

    def grab(self, area):
        x, y, width, height = area
        image = self.x.XGetImage(self.display, self.root, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * height)
        self.x.XFree(image.contents.data)
        self.x.XFree(image)
        return data

    def key_to_pixels(self, letter, area, timeout=2.0):
        """Milliseconds from the key's press to the first grab of `area` that differs from before it."""
        code = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(letter.encode()))
        before = self.grab(area)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x.XFlush(self.display)
        start = time.monotonic()
        while self.grab(area) == before and time.monotonic() - start < timeout:
            pass
        spent = (time.monotonic() - start) * 1000
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XFlush(self.display)
        return spent


def search_area(probe, window):
    """Screen rectangle of the search field, where a keystroke's frame first shows."""
    rect = probe.eval(f"const r = document.querySelector('{SEARCH}').getBoundingClientRect();"
                      " return [r.x, r.y, r.width, r.height];")
    origin = geometry(window)
    return int(origin["X"] + rect[0]), int(origin["Y"] + rect[1]), int(rect[2]), int(rect[3])


def activate(window):
    run("xdotool", "windowactivate", "--sync", window)


def unlock(probe, rounds, cores):
    unlocks, floors, field_keys = [], [], []
    for round in range(rounds + 1):
        reload(probe)
        until(probe, f"return document.querySelectorAll('{FIELD}').length;", 1, "unlock form")
        probe.eval(f"window.shellBench.installTimer(true); document.querySelector('{FIELD}').focus(); return true;")
        if round:
            floors.append(probe.eval("return await window.shellBench.derivationTime();", timeout=30))
            for letter in "horse":
                field_keys.append(timed(probe, "keydown", lambda: key(letter)))
            key("ctrl+a")
        probe.eval("window.shellBench.installUnlockProbe(); return true;")
        run("xdotool", "type", "--clearmodifiers", "--delay", "10", PASSPHRASE, timeout=30)
        until(probe, f"return document.querySelector('{FIELD}').value.length;", len(PASSPHRASE), "passphrase typed")
        key("Return")
        marks = probe.eval("return await window.unlockBench;", timeout=60)
        if round:  # the first unlock warms up
            unlocks.append(marks)
    if not unlocks:
        return
    figure("floor: PBKDF2-SHA256 600,000 (product page)", cores, floors)
    figure(f"unlock: submit → first rows painted, {COUNT} mixed entries", cores,
           [m["painted"] - m["submit"] for m in unlocks], 3, "floor: PBKDF2-SHA256 600,000 (product page)")
    # Where the unlock's time goes, as the Chromium benchmark splits it.
    steps = [("submit to derive", "submit", "deriveKeyStart"), ("derive", "deriveKeyStart", "deriveKeyEnd"),
             ("derive to decrypt", "deriveKeyEnd", "decryptStart"), ("decrypt", "decryptStart", "decryptEnd"),
             ("decode and parse", "decryptEnd", "parseEnd"), ("validate", "parseEnd", "validated"),
             ("sort, filter, first rows painted", "validated", "painted")]
    for label, start, end in steps:
        spans = [m[end] - m[start] for m in unlocks if start in m and end in m]
        if spans:
            figure(f"  unlock part: {label}", cores, spans)
    figure("keystroke in the passphrase field → next paint", cores, field_keys)


screen = Screen()
try:
    probe.wait_event("load")
    activate(find_window())
    until(probe, "return typeof window.shellBench;", "object", "benchmark module")

    kdf, keeper = probe.eval(f"return await window.vaultBench.unlock({COUNT});", timeout=300)
    probe.eval(f"await window.shellBench.storeMixed({COUNT}); await window.vaultBench.reset(); return true;",
               timeout=120)
    probe.stop()

    # Fresh starts on the stored vault beside the bare form's, turn about (and the baseline build if given).
    starts = {("ours", cores): ([*prefix, binary], []) for cores, prefix in CORES}
    starts.update({("floor", cores): ([*prefix, floor, "form"], []) for cores, prefix in CORES})
    if baseline:
        starts[("baseline", "all")] = ([baseline], [])
    for _ in range(5):
        for command, times in starts.values():
            started = Probe(command, env)
            times.append(started.wait_event("form-painted")["detail"]["at"])
            started.stop()
    for (who, cores), (_, times) in starts.items():
        # The page's clock starts at its navigation: this is the page's own part of the start.
        name = (f"navigation → unlock form painted, {COUNT} mixed entries stored" if who == "ours"
                else f"navigation → form painted ({who})")
        figure(name, cores, times, None, "navigation → form painted (floor)" if who == "ours" else None)

    for cores, prefix in CORES:
        probe = Probe([*prefix, binary], env)
        probe.wait_event("load")
        window = find_window()
        activate(window)
        unlock(probe, rounds, cores)
        bare = Probe([*prefix, floor, "list"], env)
        bare.wait_event("load")
        bare_window = find_window("Floor")
        # The bare list as wide as ours, so that it paints the same area: what is left over it is our own.
        wide = Probe([*prefix, floor, "list-wide"], env)
        wide.wait_event("load")
        wide_window = find_window("Floor wide")
        probe.eval("window.shellBench.installTimer(true); return true;")
        def search_keys(time_key):
            """Each word typed into the three search fields, turn about; `time_key(probe, window, letter)` times one key."""
            ours, bare_times, wide_times = [], [], []
            for word in ["account", "github", "alice", "example", "key"]:
                for who, win, times in ((probe, window, ours), (bare, bare_window, bare_times),
                                        (wide, wide_window, wide_times)):
                    activate(win)
                    who.eval(f"document.querySelector('{SEARCH}').focus(); return true;")
                    for letter in word:
                        times.append(time_key(who, win, letter))
                    key("ctrl+a")
                    key("BackSpace")
                    until(who, f"return document.querySelector('{SEARCH}').value;", "", "search cleared")
            return ours, bare_times, wide_times

        def against_wide(name, values, wide_values):
            """Ours beside the same-width bare list: no budget, it says how much of the gap is the area painted."""
            figure(f"{name} (bare list at our width)", cores, wide_values)
            figure(f"{name}, ours against the bare list at our width", cores, values, None,
                   f"{name} (bare list at our width)")

        keystrokes, bare_keystrokes, wide_keystrokes = search_keys(
            lambda who, win, letter: timed(who, "keydown", lambda: key(letter)))
        figure("list search: keystroke → next paint (bare list)", cores, bare_keystrokes)
        figure(f"list search: keystroke → next paint, {COUNT} mixed entries", cores, keystrokes, 1.5,
               "list search: keystroke → next paint (bare list)")
        against_wide("list search: keystroke → next paint", keystrokes, wide_keystrokes)

        # The same keys timed outside the page: from the key's press at the display server to the
        # first changed pixels of the search field, whose frame also carries the list's new rows.
        def key_to_pixels(who, win, letter):
            spent = screen.key_to_pixels(letter, search_area(who, win))
            time.sleep(0.05)
            return spent

        pixels, bare_pixels, wide_pixels = search_keys(key_to_pixels)
        figure("list search: key → changed pixels (bare list)", cores, bare_pixels)
        figure(f"list search: key → changed pixels, {COUNT} mixed entries", cores, pixels, 1.3,
               "list search: key → changed pixels (bare list)")
        against_wide("list search: key → changed pixels", pixels, wide_pixels)

        opens, bare_opens, wide_opens = [], [], []
        for i in range(15):
            for who, win, times in ((probe, window, opens), (bare, bare_window, bare_opens),
                                    (wide, wide_window, wide_opens)):
                activate(win)  # the two windows overlap: the clicked one is on top
                x, y = row_point(who, win, i % 8)
                times.append(timed(who, "click", lambda: run("xdotool", "mousemove", str(x), str(y), "click", "1")))
        figure("select a row → pane painted (bare list)", cores, bare_opens)
        figure(f"select a row → pane painted, {COUNT} mixed entries", cores, opens, 1.5,
               "select a row → pane painted (bare list)")
        against_wide("select a row → pane painted", opens, wide_opens)
        violations = probe.named("csp-violation")
        check(not violations, f"policy violations: {violations}")
        bare.stop()
        wide.stop()
        probe.stop()
finally:
    probe.stop()
    desktop.stop()

load = os.getloadavg()
print(f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} on {os.cpu_count()} cores; WebKitGTK, the shell's"
      " benchmark build beside the engine's floor; medians, ours and the floor's turn about")
for cores, _ in CORES:
    print(f"\nat the machine's {os.cpu_count()} cores" if cores == "all" else f"\npinned to 2 cores (taskset -c {PINNED_CPUS})")
    for (name, at), (values, budget, floor_name) in figures.items():
        if at != cores:
            continue
        value = statistics.median(values)
        text = f"{name:<64} {value:9.2f} ms  (median of {len(values)})"
        if floor_name and (floor_name, cores) in figures:
            ratio = value / statistics.median(figures[(floor_name, cores)][0])
            text += f"  {ratio:5.2f}x the floor"
            if budget is not None:
                text += f": {'within' if ratio <= budget else 'OVER'} budget {budget}x"
        print(text)
print(f"\n{kdf['name'] + ' (vault module)':<64} {kdf['medianMs']:9.2f} ms  (median of {kdf['runs']})")
print(f"{keeper['name'] + ' (vault module)':<64} {keeper['medianMs']:9.2f} ms  (median of {keeper['runs']})")
PY
