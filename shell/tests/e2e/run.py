#!/usr/bin/python3
"""End-to-end checks of the shell under a private Xvfb display with openbox.

usage: run.py SCENARIO RELEASE_BINARY PROBE_BINARY

Each scenario starts its own X server and session bus (xvfb-run and
dbus-run-session), a private XDG_RUNTIME_DIR (mode 700) and private data and
cache homes, so it needs no display from the machine. The probe build of the
shell prints page events and evaluation results as JSON lines; the release
build is only watched from outside. The accessibility scenario also starts
the accessibility bus and reads the program's tree with Debian's pyatspi,
which is why this runs under /usr/bin/python3. With KELVO_E2E_SHOT set to a
file name, a failing check saves a screenshot of the display there.
"""

import ast
import contextlib
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SCENARIOS = {}
# Seconds a scenario may take, where it needs longer than the others.
LIMITS = {"passphrase-kill": 280, "screen-reader": 240}
TITLE = "Ruvo Passwords"
START_URL = "kelvo://localhost/index.html"
TEXTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "frontend", "ui", "components",
                     "texts.ts")
TEXT_FILES = (TEXTS, os.path.join(os.path.dirname(TEXTS), "settings-texts.ts"))


def scenario(function):
    SCENARIOS[function.__name__.replace("_", "-")] = function
    return function


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        if os.environ.get("KELVO_E2E_SHOT"):
            subprocess.run(["import", "-window", "root", os.environ["KELVO_E2E_SHOT"]])
        raise Failure(message)


def run(*command, timeout=10):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout)


class Probe:
    """One running probe build: page events in, function bodies out."""

    def __init__(self, binary, env, new_session=False):
        """`binary` is a path, or a command line that ends in one."""
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [binary] if isinstance(binary, str) else binary, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, env=env, text=True, bufsize=1, start_new_session=new_session)
        self.events = []
        self.results = {}
        self.lines = queue.Queue()
        self.next_id = 0
        self.stderr = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_errors, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put((time.monotonic(), line))
        self.lines.put((time.monotonic(), None))

    def _read_errors(self):
        for line in self.process.stderr:
            self.stderr.append(line)

    def _pump(self, timeout):
        try:
            at, line = self.lines.get(timeout=max(timeout, 0.01))
        except queue.Empty:
            return
        if line is None:
            return
        message = json.loads(line)
        if message["type"] == "event":
            event = message["event"]
            event["at"] = at - self.started
            self.events.append(event)
        else:
            self.results[message["id"]] = message

    def named(self, kind):
        return [event for event in self.events if event["kind"] == kind]

    def wait_event(self, kind, timeout=20, count=1):
        deadline = time.monotonic() + timeout
        while len(self.named(kind)) < count:
            remaining = deadline - time.monotonic()
            check(remaining > 0, f"no {kind} within {timeout}s; events: {self.events}; stderr: {self.stderr}")
            check(self.process.poll() is None or not self.lines.empty(),
                  f"probe exited ({self.process.returncode}) before {kind}; stderr: {self.stderr}")
            self._pump(min(remaining, 0.2))
        return self.named(kind)[count - 1]

    def settle(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._pump(deadline - time.monotonic())

    def send(self, body):
        """Starts an async function body in the page; returns the id to wait on."""
        self.next_id += 1
        self.process.stdin.write(json.dumps({"id": self.next_id, "body": body}) + "\n")
        self.process.stdin.flush()
        return self.next_id

    def call(self, body, timeout=10):
        """Runs an async function body in the page; returns (ok, value or error)."""
        return self.result(self.send(body), body, timeout)

    def result(self, ident, body, timeout=10):
        deadline = time.monotonic() + timeout
        while ident not in self.results:
            remaining = deadline - time.monotonic()
            check(remaining > 0, f"no result for {body!r}")
            self._pump(min(remaining, 0.2))
        result = self.results.pop(ident)
        return (True, result["value"]) if result["ok"] else (False, result["error"])

    def eval(self, body, timeout=10):
        ok, value = self.call(body, timeout)
        check(ok, f"evaluation failed: {body!r}: {value}")
        return value

    def invoke(self, command, args):
        """Calls a shell command through the page's bridge: ("ok", reply) or ("error", {code, message})."""
        return tuple(self.eval(
            "try { return ['ok', await window.__KELVO_BRIDGE__.invoke(command, args)]; }"
            " catch (error) { return ['error', error instanceof Error ? error.message : error]; }"
            .replace("command", json.dumps(command)).replace("args", json.dumps(args), 1)))

    def close_window(self):
        """Asks for the close through the bridge and waits for the exit status. The
        window goes once the reply has left, so the page's answer may not make it back
        to us before the process ends; when it does, it must be the success reply."""
        body = ("try { return ['ok', await window.__KELVO_BRIDGE__.invoke('kelvo_window', { action: 'close' })]; }"
                " catch (error) { return ['error', error instanceof Error ? error.message : String(error)]; }")
        ident = self.send(body)
        status = self.wait_exit()
        deadline = time.monotonic() + 1
        while ident not in self.results and time.monotonic() < deadline:
            self._pump(0.1)
        result = self.results.pop(ident, None)
        if result is not None:
            check(result["ok"] and tuple(result["value"]) == ("ok", {"maximized": False}), f"close replied {result}")
        return status

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the shell did not exit")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def find_window(title=TITLE, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = run("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$").stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    raise Failure(f"no visible window titled {title!r}")


def window_exists(window):
    return run("xdotool", "getwindowname", window).returncode == 0


def geometry(window):
    """Outer position and size as openbox placed the window."""
    values = {}
    for line in run("xdotool", "getwindowgeometry", "--shell", window).stdout.splitlines():
        key, _, value = line.partition("=")
        values[key] = int(value)
    return values


def page_point(probe, window, selector):
    """Screen point at the centre of the element matching `selector`."""
    rect = probe.eval(
        f"const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
        " return [r.x + r.width / 2, r.y + r.height / 2];")
    origin = geometry(window)
    return int(origin["X"] + rect[0]), int(origin["Y"] + rect[1])


def pointer_drag(x, y, dx, dy, steps):
    """Presses the first button at (x, y), moves by (dx, dy) in even steps, as a hand would, and releases."""
    run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
    for step in range(1, steps + 1):
        run("xdotool", "mousemove", str(x + dx * step // steps), str(y + dy * step // steps))
        time.sleep(0.03)
    run("xdotool", "mouseup", "1")


def descendants(pid):
    """Process ids of every process started under `pid`."""
    children = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                children.setdefault(int(stat.read().rsplit(")", 1)[1].split()[1]), []).append(int(entry))
        except (OSError, ValueError, IndexError):
            pass
    found, todo = [], list(children.get(pid, []))
    while todo:
        found.append(todo.pop())
        todo.extend(children.get(found[-1], []))
    return found


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return [part.decode(errors="replace") for part in cmdline.read().split(b"\0") if part]
    except OSError:
        return []


def environment(pid):
    with open(f"/proc/{pid}/environ", "rb") as environ:
        return dict(part.decode(errors="replace").partition("=")[::2] for part in environ.read().split(b"\0") if part)


def start_probe(ctx, data_home=None):
    env = dict(ctx["env"])
    if data_home:
        env["XDG_DATA_HOME"] = data_home
    probe = Probe(ctx["probe"], env)
    ctx["probes"].append(probe)
    probe.wait_event("load")
    return probe


@scenario
def page(ctx):
    probe = start_probe(ctx)
    loaded = probe.wait_event("dom-content-loaded")
    check(loaded["url"] == START_URL, f"page loaded from {loaded['url']}")
    check(loaded["detail"]["bridge"] == "object", "the command bridge is missing")
    window = find_window()
    commands = [command for pid in descendants(probe.process.pid) for command in [command_line(pid)] if command]
    check(any(command[0].endswith("/bwrap") and any("WebKitWebProcess" in part for part in command)
              for command in commands), f"the web process runs outside the sandbox: {commands}")
    # The script engine's settings are variables the shell sets in its own environment once it runs;
    # they act only in the sandboxed web process, which must have been started after them.
    web = environment(wait_web_process(probe.process.pid))
    engine = sorted(key for key in web if key.startswith(("JSC_", "WEBKIT_")))
    check(any(key.startswith("JSC_") for key in engine), f"the web process runs without the script engine's settings: {engine}")

    # Nothing in the window's process draws with GL; a driver there (with a
    # software one, LLVM) costs start-up time and memory for nothing.
    with open(f"/proc/{probe.process.pid}/maps") as maps:
        drivers = sorted({line.split()[-1] for line in maps
                          if "/dri/" in line or "_mesa.so" in line or "libLLVM" in line})
    check(not drivers, f"the window's process loaded a GL driver: {drivers}")

    info = run("xwininfo", "-id", window).stdout
    check("Width: 1100" in info and "Height: 760" in info, f"window size is not 1100x760:\n{info}")
    extents = run("xprop", "-id", window, "_NET_FRAME_EXTENTS").stdout
    check("0, 0, 0, 0" in extents or "not found" in extents, f"the window has a frame: {extents}")
    dist_icon = os.path.join(os.path.dirname(__file__), "..", "..", "..", "assets", "brand", "app-icon.png")
    if os.path.exists(dist_icon):
        icon = run("xprop", "-id", window, "-notype", "_NET_WM_ICON").stdout
        check("Icon (" in icon, f"no window icon: {icon[:200]}")

    facts = probe.eval("""
        const bridge = Object.getOwnPropertyDescriptor(window, '__KELVO_BRIDGE__');
        return {
          title: document.title,
          secure: window.isSecureContext,
          subtle: typeof crypto.subtle?.importKey,
          uuid: typeof crypto.randomUUID,
          indexedDB: typeof indexedDB,
          clipboard: typeof navigator.clipboard?.writeText,
          frozen: Object.isFrozen(bridge.value),
          writable: bridge.writable,
          configurable: bridge.configurable,
          handlers: typeof window.webkit?.messageHandlers?.kelvo,
          scripts: [...document.scripts].map((s) => s.src),
        };""")
    check(facts["title"] == TITLE, f"page title {facts['title']!r}")
    check(facts["secure"] and facts["subtle"] == "function" and facts["uuid"] == "function",
          f"not a secure context with Web Crypto: {facts}")
    check(facts["indexedDB"] == "object" and facts["clipboard"] == "function", f"storage or clipboard missing: {facts}")
    check(facts["frozen"] and not facts["writable"] and not facts["configurable"], f"bridge not locked: {facts}")
    check(facts["handlers"] == "undefined", "the command handler is reachable from the page's own world")
    check(facts["scripts"] and all(src.startswith("kelvo://localhost/assets/") for src in facts["scripts"]),
          f"unexpected scripts {facts['scripts']}")

    # Under the policy an inline script is refused and reported; the page's own script was not.
    probe.eval("const s = document.createElement('script'); s.textContent = 'window.__inline = 1';"
               " document.head.append(s); return window.__inline === undefined;")
    probe.wait_event("csp-violation")
    violations = probe.named("csp-violation")
    check(len(violations) == 1, f"violations while loading the page: {violations}")

    # A real click on an external link leaves the page where it is.
    probe.eval("""
        window.__stay = 'still here';
        const link = document.createElement('a');
        link.id = 'probe-external'; link.href = 'https://example.com/'; link.textContent = 'external';
        Object.assign(link.style, { position: 'fixed', left: '300px', top: '300px', width: '200px',
          height: '60px', zIndex: '10000', display: 'block', background: 'yellow' });
        document.body.append(link);
        return true;""")
    x, y = page_point(probe, window, "#probe-external")
    run("xdotool", "mousemove", str(x), str(y), "click", "1")
    probe.settle(1.0)
    for script in ("location.href = 'https://example.com/'", "window.open('https://example.com/')",
                   "location.href = 'file:///etc/hostname'"):
        probe.eval(f"{script}; return true;")
    probe.settle(1.0)
    where = probe.eval("return [location.href, window.__stay];")
    check(where == [START_URL, "still here"], f"the page left: {where}")
    check(len(probe.named("load")) == 1, "the page was loaded again")
    check(find_window() == window, "another window appeared")

    # The page may use the clipboard from a timer, without a user gesture.
    copied = probe.eval("""
        await new Promise((resolve) => setTimeout(resolve, 1200));
        await navigator.clipboard.writeText('kelvo probe copy');
        return await navigator.clipboard.readText();""", timeout=15)
    check(copied == "kelvo probe copy", f"clipboard read back {copied!r}")
    held = run("xclip", "-o", "-selection", "clipboard").stdout
    check(held == "kelvo probe copy", f"the system clipboard holds {held!r}")

    # A download from a blob URL of the application origin passes the filter.
    probe.eval("""
        const url = URL.createObjectURL(new Blob(['sealed'], { type: 'application/octet-stream' }));
        const link = document.createElement('a');
        link.href = url; link.download = 'kelvo-passwords-probe.kelvo';
        document.body.append(link); link.click();
        return true;""")
    dialog = find_window("Save backup")
    check(probe.eval("return location.href;") == START_URL, "the download navigated the page")
    run("xdotool", "windowactivate", "--sync", dialog, "key", "Escape")


@scenario
def window(ctx):
    probe = start_probe(ctx)
    window = find_window()
    cases = [
        ("kelvo_window", {"action": "state"}, ("ok", {"maximized": False})),
        ("kelvo_window", {"action": "toggle-maximize"}, ("ok", {"maximized": True})),
        ("kelvo_window", {"action": "state"}, ("ok", {"maximized": True})),
        ("kelvo_window", {"action": "toggle-maximize"}, ("ok", {"maximized": False})),
        ("kelvo_clipboard", {"request": {"action": "status"}}, ("ok", {"native": True, "cleared": False})),
        ("kelvo_clipboard", {"request": {"action": "copy", "value": "abc", "seconds": 45}},
         ("error", {"code": "unsupported-request", "message": "Unsupported clipboard request"})),
        ("kelvo_clipboard", {"request": {"action": "configure", "seconds": 45}},
         ("error", {"code": "unsupported-interval", "message": "Unsupported clipboard interval"})),
    ]
    for command, args, expected in cases:
        got = probe.invoke(command, args)
        check(got == expected, f"{command} {args}: {got}, expected {expected}")
    for command, args, code in (("kelvo_window", {"action": "Close"}, "argument"),
                                ("kelvo_window", {"action": "maximize"}, "argument"),
                                ("kelvo_clipboard", {"request": {"action": "Status"}}, "argument"),
                                ("kelvo_other", {}, "unknown-command")):
        kind, refusal = probe.invoke(command, args)
        check(kind == "error" and refusal["code"] == code and refusal["message"],
              f"{command} {args} was not refused: {refusal}")
    check(window_exists(window), "the window went away after a refused close")
    # A refusal arrives as a plain object of the shell's code and text, not wrapped in an Error.
    refused = probe.eval(
        "const request = { action: 'configure', seconds: 45 };"
        " try { await window.__KELVO_BRIDGE__.invoke('kelvo_clipboard', { request }); return null; }"
        " catch (error) { return [error instanceof Error, error]; }")
    check(refused == [False, {"code": "unsupported-interval", "message": "Unsupported clipboard interval"}],
          f"the refusal came as {refused}")
    ok, value = probe.call("return await window.__KELVO_BRIDGE__.invoke('kelvo_window', { action: 1n });")
    check(not ok or value is None, "a non-serialisable argument was sent")
    # An oversized message is refused by its size, never decoded.
    refused = probe.eval(
        "const request = { action: 'copy', value: 'x'.repeat(50_000_000), seconds: 30 };"
        " try { await window.__KELVO_BRIDGE__.invoke('kelvo_clipboard', { request }); return null; }"
        " catch (error) { return error; }", timeout=30)
    check(refused == {"code": "argument", "message": "Command message too large"},
          f"a 50 MB message was answered with {refused!r}")

    # Maximising keeps in step with the window manager.
    probe.invoke("kelvo_window", {"action": "toggle-maximize"})
    size = geometry(window)
    check(size["WIDTH"] >= 1900 and size["HEIGHT"] >= 1000, f"not maximised: {size}")
    probe.invoke("kelvo_window", {"action": "toggle-maximize"})
    time.sleep(0.3)

    # Pressing and dragging the title strip moves the window and reports no focus loss.
    before = geometry(window)
    pointer_drag(*page_point(probe, window, "[data-kelvo-drag]"), 120, 80, steps=10)
    probe.settle(1.2)
    after = geometry(window)
    moved = (after["X"] - before["X"], after["Y"] - before["Y"])
    check(abs(moved[0] - 120) <= 2 and abs(moved[1] - 80) <= 2, f"the drag moved the window by {moved}")
    check(not probe.named("kelvo-focus-lost"), "a move was reported as focus loss")

    # The bottom-right handle resizes from that corner.
    before = geometry(window)
    pointer_drag(*page_point(probe, window, ".kelvo-window-resize-south-east"), 60, 40, steps=5)
    probe.settle(1.2)
    after = geometry(window)
    grown = (after["WIDTH"] - before["WIDTH"], after["HEIGHT"] - before["HEIGHT"])
    check(abs(grown[0] - 60) <= 4 and abs(grown[1] - 40) <= 4, f"the resize changed the size by {grown}")
    check((after["X"], after["Y"]) == (before["X"], before["Y"]), "the resize moved the window")
    check(not probe.named("kelvo-focus-lost"), "a resize was reported as focus loss")

    # A double click on the strip maximises and a second one restores.
    for expected in ("true", "false"):
        x, y = page_point(probe, window, "[data-kelvo-drag]")
        run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "90", "1")
        probe.settle(1.5)
        state = probe.eval("return document.documentElement.getAttribute('data-kelvo-maximized');")
        check(state == expected, f"double click left data-kelvo-maximized={state}, expected {expected}")
    check(not probe.named("kelvo-focus-lost"), "double clicks were reported as focus loss")

    # Switching to another application is one focus loss; coming back is none.
    other = show_other_window("other-app")
    try:
        probe.wait_event("kelvo-focus-lost", timeout=5)
        run("xdotool", "windowactivate", "--sync", window)
        probe.settle(1.0)
        check(len(probe.named("kelvo-focus-lost")) == 1, f"focus events: {probe.named('kelvo-focus-lost')}")
    finally:
        other.kill()
        other.wait()


@scenario
def close(ctx):
    probe = start_probe(ctx)
    window = find_window()
    probe.eval("window.__kelvoProbeHoldClose = true; return true;")
    run("xdotool", "windowactivate", "--sync", window)
    time.sleep(0.3)
    run("xdotool", "key", "--clearmodifiers", "alt+F4")
    probe.wait_event("kelvo-close-request", timeout=5)
    probe.settle(1.5)
    check(len(probe.named("kelvo-close-request")) == 1, "Alt+F4 raised more than one close request")
    check(window_exists(window) and probe.process.poll() is None, "the window closed while the page held it")
    status = probe.close_window()
    check(status == 0, f"exit status {status} after close")
    check(len(probe.named("kelvo-close-request")) == 1, "closing raised a close request")
    check(not window_exists(window), "the window stayed after close")


@scenario
def storage(ctx):
    data_home = ctx["env"]["XDG_DATA_HOME"]
    put = """
        const db = await new Promise((resolve, reject) => {
          const open = indexedDB.open('probe-persistence', 1);
          open.onupgradeneeded = () => open.result.createObjectStore('vault');
          open.onsuccess = () => resolve(open.result);
          open.onerror = () => reject(open.error);
        });
        const value = await new Promise((resolve, reject) => {
          const tx = db.transaction('vault', 'readwrite');
          const store = tx.objectStore('vault');
          const read = store.get('current');
          read.onsuccess = () => { if (WRITE) store.put('sealed record', 'current'); };
          tx.oncomplete = () => resolve(read.result ?? null);
          tx.onerror = () => reject(tx.error);
        });
        db.close();
        return value;"""
    first = start_probe(ctx, data_home)
    check(first.eval(put.replace("WRITE", "true")) is None, "the fresh profile already held a record")
    check(first.close_window() == 0, "first run did not exit cleanly")
    profile = os.path.join(data_home, "com.kelvo.passwords")
    check(os.path.isdir(profile), f"no profile under {profile}")

    second = start_probe(ctx, data_home)
    check(second.eval(put.replace("WRITE", "false")) == "sealed record", "the record did not survive a restart")
    second.stop()


@scenario
def release(ctx):
    """The release build shows the same window, closes through its page and prints nothing."""
    process = subprocess.Popen([ctx["release"]], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=ctx["env"], text=True)
    try:
        window = find_window()
        time.sleep(2)
        check(process.poll() is None, "the release build ended by itself")
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "key", "--clearmodifiers", "alt+F4")
        # The page answers the close request (its vault is locked) by asking the shell to close.
        status = process.wait(timeout=10)
        out, _ = process.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure("the release build did not close after Alt+F4 and its page's close")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    check(status == 0, f"exit status {status}")
    check(out == "", f"the release build printed {out!r}")


class LoopbackPage:
    """A page on a local web server, as any other program on the machine could serve."""

    def __init__(self):
        import http.server
        requests = self.requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                requests.append(self.path)
                body = b"<!doctype html><title>loopback</title><p>someone else's page"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            do_POST = do_GET

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


@scenario
def confined(ctx):
    """The main frame holds only the application page of exactly kelvo://localhost,
    and the page can reach nothing outside the executable."""
    probe = start_probe(ctx)
    probe.wait_event("dom-content-loaded")
    loopback = LoopbackPage()
    try:
        script = probe.eval("return new URL(document.scripts[0].src).pathname;")
        targets = [
            # other written forms of the origin, served by anyone on this machine
            f"http://kelvo.localhost:{loopback.port}/index.html",
            f"https://kelvo.localhost:{loopback.port}/index.html",
            f"kelvo://localhost:{loopback.port}/index.html",
            f"http://127.0.0.1:{loopback.port}/",
            # the origin's resources that are no page, and schemes nobody serves
            "kelvo://localhost/missing",
            f"kelvo://localhost{script}",
            "asset://localhost/index.html",
            "http://ipc.localhost/",
        ]
        probe.eval("window.__stay = 'still here'; return true;")
        for target in targets:
            probe.eval(f"location.href = {json.dumps(target)}; return true;")
            probe.settle(1.0)
            ok, where = probe.call("return [location.href, window.__stay];")
            check(ok and where == [START_URL, "still here"], f"after a navigation to {target} the frame holds {where}")
        check(len(probe.named("load")) == 1, "the page was loaded again")
        check(loopback.requests == [], f"the loopback server was reached: {loopback.requests}")

        # No connect source: a post to a loopback listener is refused by the policy itself.
        before = len(probe.named("csp-violation"))
        for target in ("http://ipc.localhost/kelvo_window", f"http://127.0.0.1:{loopback.port}/leak"):
            refused = probe.eval(
                f"try {{ await fetch({json.dumps(target)}, {{ method: 'POST', body: 'vault', mode: 'no-cors' }});"
                " return false; } catch { return true; }")
            check(refused, f"a post to {target} went through")
        probe.settle(0.5)
        # Reported once for the header and once for the page's meta copy of the policy.
        blocked = {event["detail"] for event in probe.named("csp-violation")[before:]}
        check(blocked == {"connect-src http://ipc.localhost/kelvo_window", f"connect-src http://127.0.0.1:{loopback.port}/leak"},
              f"the policy did not refuse the posts: {blocked}")
        check(loopback.requests == [], f"the loopback server was reached: {loopback.requests}")

        # The page still works under the policy: it can reach the shell and the clipboard.
        check(probe.invoke("kelvo_clipboard", {"request": {"action": "status"}}) ==
              ("ok", {"native": True, "cleared": False}), "the page lost its command bridge")
    finally:
        loopback.close()


FRONTEND = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "frontend")


def clipboard_owner_script():
    """The page's clipboard owner, bundled from its source as a script to evaluate in the page."""
    bundle = subprocess.run(["node", "--input-type=module", "-e", """
        import { build } from 'vite';
        const [result] = [await build({ configFile: false, logLevel: 'error', build: { write: false, minify: false,
          lib: { entry: 'clipboard/browser-owner.ts', formats: ['iife'], name: 'KelvoClipboard' } } })].flat();
        process.stdout.write(result.output[0].code);"""], capture_output=True, text=True, timeout=60, cwd=FRONTEND)
    check(bundle.returncode == 0 and bundle.stdout, f"could not bundle the clipboard owner: {bundle.stderr}")
    return bundle.stdout


@scenario
def clipboard(ctx):
    """The page's clipboard owner removes what it copied, also where WebKitGTK stores
    another text than the one written, and leaves another program's text alone."""
    probe = start_probe(ctx)
    probe.wait_event("dom-content-loaded")
    probe.eval(clipboard_owner_script() + """
        window.__owner = new KelvoClipboard.BrowserClipboardOwner(KelvoClipboard.platformClipboard, () => {});
        return true;""", timeout=20)

    # Each value as a script expression.
    cases = [
        ("no-break spaces", r"'4111\u00a01111\u00a01111\u00a01111'"),
        ("CRLF", r"'line one\r\nline two'"),
        ("a long value", r"'x\u00a0'.repeat(32000)"),
        ("plain text", "'correct horse battery staple'"),
    ]
    for name, value in cases:
        probe.eval(f"await window.__owner.copy({value}, 0); return true;")
        check(system_clipboard() != "", f"{name}: nothing reached the clipboard")
        cleared = probe.eval("return await window.__owner.clear();")
        left = system_clipboard()
        check(cleared is True and left == "", f"{name}: the clear gave {cleared} and left {left[:40]!r}")

    # WebKitGTK would keep only the part before a NUL: refused, and what the clipboard held stays.
    subprocess.run(["xclip", "-selection", "clipboard"], input="held before", text=True, timeout=10)
    refused = probe.eval(r"""try { await window.__owner.copy('before\u0000after', 0); return null; }
                             catch (error) { return error.code; }""")
    check(refused == "copy-failed", f"a NUL copy gave {refused!r}")
    check(system_clipboard() == "held before", f"after a refused copy the clipboard holds {system_clipboard()!r}")
    # Text another program put there after the copy stays.
    probe.eval(r"await window.__owner.copy('4111\u00a01111', 0); return true;")
    subprocess.run(["xclip", "-selection", "clipboard"], input="from another program", text=True, timeout=10)
    time.sleep(0.3)
    check(probe.eval("return await window.__owner.clear();") is False, "foreign text counted as owned")
    check(system_clipboard() == "from another program", "foreign text was cleared")


def clipboard_bytes(selection="clipboard", target=None):
    """The bytes another program reads from `selection` (as `target`), or None when nobody owns it."""
    command = ["xclip", "-o", "-selection", selection] + (["-t", target] if target else [])
    result = subprocess.run(command, capture_output=True, timeout=10)
    return result.stdout if result.returncode == 0 else None


def wait_bytes(expected, what, selection="clipboard", timeout=20):
    deadline = time.monotonic() + timeout
    while (held := clipboard_bytes(selection)) != expected:
        check(time.monotonic() < deadline, f"{what}: {selection} holds {held!r}, expected {expected!r}")
        time.sleep(0.2)


def copy_natively(probe, value, seconds):
    reply = probe.invoke("kelvo_clipboard", {"request": {"action": "copy", "value": value, "seconds": seconds}})
    check(reply == ("ok", {"native": True, "cleared": False}), f"the copy gave {reply}")


def foreign_copy(text):
    """Another program takes the clipboard with `text` and keeps it until killed."""
    other = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    other.stdin.write(text.encode())
    other.stdin.close()
    wait_bytes(text.encode(), "the other program's copy")
    return other


class CopyQ:
    """Debian's CopyQ with the rule its documentation gives for password managers' copies."""

    RULE = ('setCommands([{name: "password manager hint", automatic: true,'
            ' input: "x-kde-passwordManagerHint", remove: true, cmd: "copyq ignore"}])')

    def __init__(self, env):
        self.env = dict(env, QT_QPA_PLATFORM="xcb")
        self.server = subprocess.Popen(["copyq"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while self.call("count") is None:
            check(time.monotonic() < deadline, "CopyQ did not start")
            time.sleep(0.3)
        check(self.call("eval", self.RULE) is not None, "CopyQ refused the rule")
        # Its clipboard monitor is a process of its own that starts later and
        # misses what was copied before: copy until it records one.
        for attempt in range(10):
            try:
                self.recorded(f"CopyQ is watching ({attempt})", timeout=2)
                return
            except Failure:
                pass
        raise Failure("CopyQ records nothing")

    def recorded(self, text, timeout=15):
        """Waits until another program's copy of `text` is in the history."""
        other = foreign_copy(text)
        try:
            deadline = time.monotonic() + timeout
            while text not in self.history():
                check(time.monotonic() < deadline, f"CopyQ did not record {text!r}: {self.history()}")
                time.sleep(0.3)
        finally:
            other.kill()
            other.wait()

    def call(self, *arguments):
        result = subprocess.run(["copyq", *arguments], capture_output=True, text=True, env=self.env, timeout=20)
        return result.stdout if result.returncode == 0 else None

    def history(self):
        count = int(self.call("count") or 0)
        return [self.call("read", str(row)) for row in range(count)]

    def stop(self):
        self.call("exit")
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()


@scenario
def native_clipboard(ctx):
    """The shell owns CLIPBOARD with the text targets and the password manager hint, keeps
    PRIMARY out of it, clears on time behind other windows and when minimised, spares another
    program's text, is skipped by CopyQ's rule, and leaves nothing behind when it closes."""
    probe = start_probe(ctx)
    probe.wait_event("dom-content-loaded")
    window = find_window()
    copyq = CopyQ(ctx["env"])
    try:
        copy_natively(probe, "kelvo-native-secret", 0)
        targets = set((clipboard_bytes(target="TARGETS") or b"").decode().split())
        expected = {"UTF8_STRING", "STRING", "TEXT", "text/plain", "text/plain;charset=utf-8",
                    "x-kde-passwordManagerHint"}
        check(expected <= targets, f"targets offered: {sorted(targets)}")
        check(clipboard_bytes(target="x-kde-passwordManagerHint") == b"secret", "the hint is not secret")
        check(clipboard_bytes() == b"kelvo-native-secret", f"the clipboard holds {clipboard_bytes()!r}")
        check(clipboard_bytes("primary") != b"kelvo-native-secret", "the copy went to PRIMARY as well")
        # Long enough for CopyQ, which skips a text replaced at once.
        time.sleep(2)

        # A NUL goes whole, to the targets that can carry it.
        copy_natively(probe, "before\u0000after", 0)
        for target in ("UTF8_STRING", "text/plain;charset=utf-8"):
            check(clipboard_bytes(target=target) == b"before\0after", f"{target}: {clipboard_bytes(target=target)!r}")
        time.sleep(2)

        # CopyQ saw every copy and kept none; another program's text it records.
        copyq.recorded("text from another program")
        recorded = copyq.history()
        check(not any("kelvo-native-secret" in item or "before" in item for item in recorded),
              f"CopyQ recorded a password: {recorded}")
    finally:
        copyq.stop()

    # Timed clears: behind another window, and minimised; the empty text is the shell's own.
    other = show_other_window("other-app")
    try:
        copy_natively(probe, "kelvo-secret-behind", 10)
        check(run("xdotool", "getactivewindow").stdout.strip() != window, "the shell took the focus back")
        probe.settle(9.0)
        check(clipboard_bytes() == b"kelvo-secret-behind", "cleared before its interval")
        wait_bytes(b"", "the timed clear behind another window", timeout=5)
        check("x-kde-passwordManagerHint" not in (clipboard_bytes(target="TARGETS") or b"").decode(),
              "the empty text carries the hint")
    finally:
        other.kill()
        other.wait()
    run("xdotool", "windowminimize", "--sync", window)
    copy_natively(probe, "kelvo-secret-minimised", 10)
    wait_bytes(b"", "the timed clear while minimised", timeout=15)

    # Another program's text copied meanwhile stays past the interval, and a clear finds nothing of ours.
    copy_natively(probe, "kelvo-secret-replaced", 10)
    other = foreign_copy("copied meanwhile")
    try:
        probe.settle(11.0)
        check(clipboard_bytes() == b"copied meanwhile", f"the foreign text became {clipboard_bytes()!r}")
        check(probe.invoke("kelvo_clipboard", {"request": {"action": "clear"}}) ==
              ("ok", {"native": True, "cleared": False}), "a clear counted foreign text as ours")
        check(clipboard_bytes() == b"copied meanwhile", "the clear touched the foreign text")
    finally:
        other.kill()
        other.wait()

    copy_natively(probe, "kelvo-secret-cleared", 0)
    check(probe.invoke("kelvo_clipboard", {"request": {"action": "clear"}}) ==
          ("ok", {"native": True, "cleared": True}), "the clear did not report our value")
    check(clipboard_bytes() == b"", "the clear left the value")

    # Closing empties what the shell still owned; then nobody holds the clipboard.
    copy_natively(probe, "kelvo-secret-at-close", 0)
    check(probe.close_window() == 0, "the window did not close cleanly")
    check(clipboard_bytes() in (None, b""), f"after closing the clipboard holds {clipboard_bytes()!r}")


@scenario
def dead_end(ctx):
    """When the main frame holds anything but the application page (the web view's
    own error page), no page is there to answer a close, so the window closes."""
    probe = start_probe(ctx)
    window = find_window()
    probe.process.stdin.write(json.dumps({"alternate": "kelvo://localhost/missing"}) + "\n")
    probe.process.stdin.flush()
    probe.wait_event("load-finished", count=2)
    run("xdotool", "windowactivate", "--sync", window)
    time.sleep(0.3)
    run("xdotool", "key", "--clearmodifiers", "alt+F4")
    check(probe.wait_exit(timeout=10) == 0, "the window did not close from the error page")
    check(not window_exists(window), "the window stayed")


def processes_of(binary):
    """Process ids running `binary`."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            if os.path.realpath(f"/proc/{entry}/exe") == os.path.realpath(binary):
                found.append(int(entry))
        except (OSError, ValueError):
            pass
    return found


def show_other_window(name):
    """Starts a small window of another program and makes it the active one."""
    other = subprocess.Popen(["xmessage", "-name", name, "-geometry", "+0+0", "other application"])
    deadline = time.monotonic() + 10
    while not (found := run("xdotool", "search", "--onlyvisible", "--classname", name).stdout.split()):
        if time.monotonic() > deadline:
            other.kill()
            other.wait()
            raise Failure("the other application did not appear")
        time.sleep(0.1)
    run("xdotool", "windowactivate", "--sync", found[0])
    return other


@scenario
def single_instance(ctx):
    """A second start presents the running window, prints nothing and exits 0; one process tree remains."""
    first = subprocess.Popen([ctx["release"]], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ctx["env"],
                             text=True)
    other = None
    try:
        window = find_window()
        # Docks and menus match the window to the installed desktop file by its class.
        wm_class = run("xprop", "-id", window, "WM_CLASS").stdout
        check('"com.kelvo.passwords"' in wm_class, f"the window's class is {wm_class!r}")
        other = show_other_window("other-app")

        def behind_another():
            run("xdotool", "windowactivate", "--sync", run("xdotool", "search", "--classname", "other-app").stdout.split()[0])

        def minimised():
            run("xdotool", "windowminimize", "--sync", window)

        for name, hide in (("behind another window", behind_another), ("minimised", minimised)):
            hide()
            time.sleep(0.3)
            check(run("xdotool", "getactivewindow").stdout.strip() != window, f"{name}: still the active window")
            second = subprocess.run([ctx["release"]], capture_output=True, text=True, env=ctx["env"], timeout=30)
            check(second.returncode == 0, f"{name}: the second start exited with {second.returncode}")
            check(second.stdout == "" and second.stderr == "",
                  f"{name}: the second start printed {second.stdout!r} {second.stderr!r}")
            deadline = time.monotonic() + 5
            while run("xdotool", "getactivewindow").stdout.strip() != window:
                check(time.monotonic() < deadline, f"{name}: the running window was not presented")
                time.sleep(0.1)
            check(run("xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$").stdout.split() == [window],
                  f"{name}: a second window appeared")
            check(processes_of(ctx["release"]) == [first.pid], f"{name}: shells running: {processes_of(ctx['release'])}")
            web = [command_line(pid) for pid in descendants(first.pid)]
            web = [command for command in web if command and command[0].endswith("WebKitWebProcess")]
            check(len(web) == 1, f"{name}: web processes {web}")

        run("xdotool", "key", "--clearmodifiers", "alt+F4")
        check(first.wait(timeout=10) == 0, "the first start did not close cleanly")
    finally:
        if other:
            other.kill()
            other.wait()
        if first.poll() is None:
            first.kill()
            first.wait()


PASSPHRASE = "correct horse battery staple"
FIELDS = "return document.querySelectorAll('input[type=password]').length;"
WORKSPACE = "return document.documentElement.hasAttribute('data-kelvo-workspace');"


def until(probe, body, expected, what, timeout=15):
    """Polls a function body in the page until it returns `expected`."""
    deadline = time.monotonic() + timeout
    while True:
        ok, value = probe.call(body)
        if ok and value == expected:
            return
        check(time.monotonic() < deadline, f"{what}: the page gave {value!r}")
        time.sleep(0.2)


def type_passphrase(window, times):
    """Types the passphrase into the form's first `times` fields with real keys and submits."""
    run("xdotool", "windowactivate", "--sync", window)
    for i in range(times):
        if i:
            run("xdotool", "key", "--clearmodifiers", "Tab")
        run("xdotool", "type", "--clearmodifiers", "--delay", "10", PASSPHRASE, timeout=30)
    run("xdotool", "key", "--clearmodifiers", "Return")


@scenario
def vault(ctx):
    """With real keys: create a vault, lock it with the shortcut, unlock it, and close
    while unlocked, which locks first; the vault is there after a restart."""
    data_home = ctx["env"]["XDG_DATA_HOME"]
    first = start_probe(ctx, data_home)
    window = find_window()
    until(first, FIELDS, 2, "first-run form")

    # The strength estimate runs in its own worker script from the embedded assets, under the policy.
    run("xdotool", "windowactivate", "--sync", window)
    run("xdotool", "type", "--clearmodifiers", "--delay", "10", "password123", timeout=30)
    until(first, "return document.getElementById('passphrase-strength')?.textContent;",
          "Very weak · This is a commonly used password.", "strength estimate of the typed passphrase", timeout=30)
    check(first.eval("return document.activeElement?.getAttribute('aria-describedby');") == "passphrase-strength",
          "the estimate took the focus from the passphrase field")
    check(not first.named("csp-violation"), f"policy violations: {first.named('csp-violation')}")
    run("xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace")
    type_passphrase(window, 2)
    until(first, WORKSPACE, True, "workspace after create")

    run("xdotool", "key", "--clearmodifiers", "ctrl+shift+l")
    first.wait_event("load", count=2)
    until(first, FIELDS, 1, "unlock form after the lock")
    type_passphrase(window, 1)
    until(first, WORKSPACE, True, "workspace after unlock")

    run("xdotool", "key", "--clearmodifiers", "alt+F4")
    check(first.wait_exit() == 0, "closing while unlocked did not end the process cleanly")
    first.settle(0.5)
    check(len(first.named("kelvo-close-request")) == 1, "Alt+F4 raised more than one close request")

    second = start_probe(ctx, data_home)
    until(second, FIELDS, 1, "unlock form after a restart")
    second.stop()


def control_point(probe, window, name):
    """Screen point at the centre of the enabled button whose accessible name is `name`."""
    rect = probe.eval(f"""
        const name = {json.dumps(name)};
        const button = [...document.querySelectorAll('button')].find((b) =>
          !b.disabled && (b.getAttribute('aria-label') ?? b.textContent.trim()) === name);
        if (!button) return null;
        button.scrollIntoView({{ block: 'nearest' }});
        const r = button.getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];""")
    check(rect, f"no enabled button named {name!r}")
    origin = geometry(window)
    return int(origin["X"] + rect[0]), int(origin["Y"] + rect[1])


def press(probe, window, name):
    """Clicks the button named `name` with the real pointer."""
    until(probe, f"""return [...document.querySelectorAll('button')].some((b) =>
        !b.disabled && (b.getAttribute('aria-label') ?? b.textContent.trim()) === {json.dumps(name)});""",
          True, f"button {name!r}")
    x, y = control_point(probe, window, name)
    run("xdotool", "mousemove", str(x), str(y), "click", "1")


def type_into(probe, window, selector, text):
    """Clicks the field matching `selector`, replaces its text with real keys."""
    until(probe, f"return document.querySelector({json.dumps(selector)}) !== null;", True, f"field {selector}")
    x, y = page_point(probe, window, selector)
    run("xdotool", "mousemove", str(x), str(y), "click", "1")
    run("xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace")
    run("xdotool", "type", "--clearmodifiers", "--delay", "10", text, timeout=30)
    # The page may still be taking keys in when xdotool returns; a click elsewhere would overtake them.
    until(probe, f"return document.querySelector({json.dumps(selector)}).value;", text, f"text in {selector}")


def system_clipboard():
    """What the X clipboard holds now, as another program reads it."""
    result = run("xclip", "-o", "-selection", "clipboard")
    return result.stdout if result.returncode == 0 else ""


def wait_clipboard(expected, what, timeout=20):
    deadline = time.monotonic() + timeout
    while (held := system_clipboard()) != expected:
        check(time.monotonic() < deadline, f"{what}: the clipboard holds {held!r}, expected {expected!r}")
        time.sleep(0.2)


def create_vault(probe, window):
    until(probe, FIELDS, 2, "first-run form")
    type_passphrase(window, 2)
    until(probe, WORKSPACE, True, "workspace after create")


def unlock(probe, window):
    until(probe, FIELDS, 1, "unlock form")
    type_passphrase(window, 1)
    until(probe, WORKSPACE, True, "workspace after unlock")


def lock(probe, window):
    loads = len(probe.named("load"))
    run("xdotool", "windowactivate", "--sync", window)
    run("xdotool", "key", "--clearmodifiers", "ctrl+shift+l")
    probe.wait_event("load", count=loads + 1)
    until(probe, FIELDS, 1, "unlock form after the lock")


# A locked vault's record opened with the passphrase from outside the program's
# code, changed by EDIT (statements on `document` that set `result`), and sealed
# again with its own key in the vault's own format.
RESEAL = """
    const passphrase = PASSPHRASE;
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('kelvo-passwords-v1');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const request = (mode, work) => new Promise((resolve, reject) => {
      const tx = db.transaction('vault', mode);
      const result = work(tx.objectStore('vault'));
      tx.oncomplete = () => resolve(result.result);
      tx.onerror = () => reject(tx.error);
    });
    const record = JSON.parse(await request('readonly', (store) => store.get('current')));
    const bytes = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const base64 = (data) => { let text = ''; for (const b of new Uint8Array(data)) text += String.fromCharCode(b); return btoa(text); };
    const utf8 = new TextEncoder();
    const material = await crypto.subtle.importKey('raw', utf8.encode(passphrase), 'PBKDF2', false, ['deriveKey']);
    const key = await crypto.subtle.deriveKey(
      { name: 'PBKDF2', hash: 'SHA-256', salt: bytes(record.salt), iterations: record.iterations },
      material, { name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
    const additionalData = utf8.encode(`kelvo:v1:${record.app}:${record.kdf}:${record.iterations}:${record.salt}`);
    const document = JSON.parse(new TextDecoder().decode(await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: bytes(record.iv), additionalData }, key, bytes(record.ciphertext))));
    let result;
    EDIT
    const iv = crypto.getRandomValues(new Uint8Array(12));
    const sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv, additionalData }, key,
                                               utf8.encode(JSON.stringify(document)));
    await request('readwrite', (store) => store.put(JSON.stringify({ ...record, iv: base64(iv), ciphertext: base64(sealed) }), 'current'));
    db.close();
    return result;"""


def reseal(probe, edit):
    """Changes the locked vault's document by `edit` (see RESEAL) and returns its `result`."""
    return probe.eval(RESEAL.replace("EDIT", edit).replace("PASSPHRASE", json.dumps(PASSPHRASE)), timeout=30)


def default_security():
    """The security preferences a version-1 vault gets when a scenario changes one of them: the
    vault's defaults, read from their one definition."""
    with open(os.path.join(FRONTEND, "vault", "preferences.ts"), encoding="utf-8") as source:
        found = re.search(r"defaultSecurityPreferences\b[^=]*= Object\.freeze\(\{(.*?)\}\);", source.read(), re.S)
    check(found, "no defaultSecurityPreferences in vault/preferences.ts")
    return {key: json.loads(value) for key, value in re.findall(r"(\w+): (true|false|\d+),", found.group(1))}


# While the vault is locked, the scenario changes its security preferences in
# the record, rather than through the settings page it does not test.
SECURITY_EDIT = """
    // A new vault is version 1, without security preferences; version 2 brought them.
    if (!document.preferences.security) {
      document.version = Math.max(document.version, 2);
      document.preferences.security = BASE;
    }
    Object.assign(document.preferences.security, CHANGES);
    result = document.preferences.security;"""


def set_security(probe, window, changes):
    """Locks, changes the vault's security preferences in its record, and unlocks."""
    lock(probe, window)
    security = reseal(probe, SECURITY_EDIT.replace("CHANGES", json.dumps(changes)).replace("BASE", json.dumps(default_security())))
    check(all(security[key] == value for key, value in changes.items()), f"preferences now {security}")
    unlock(probe, window)


def add_login(probe, window, title, password):
    press(probe, window, "New entry")
    type_into(probe, window, "[data-kelvo-draft-name]", title)
    type_into(probe, window, "#draft-password", password)
    press(probe, window, "Save item")
    until(probe, f"""return [...document.querySelectorAll('button')].some((b) =>
        b.getAttribute('aria-label') === {json.dumps(f'Copy password for {title}')});""", True, f"row of {title}")


@scenario
def close_saves_draft(ctx):
    """Alt+F4 while a login's password is being edited saves the draft, closes with status 0,
    and the change is there after a restart."""
    data_home = ctx["env"]["XDG_DATA_HOME"]
    first = start_probe(ctx, data_home)
    window = find_window()
    create_vault(first, window)
    add_login(first, window, "Example mail", "kelvo-old-secret")
    press(first, window, "Open Example mail")
    press(first, window, "Edit item")
    type_into(first, window, "#draft-password", "kelvo-new-secret")
    run("xdotool", "key", "--clearmodifiers", "alt+F4")
    check(first.wait_exit(timeout=20) == 0, "closing with an open edit did not end the process cleanly")

    second = start_probe(ctx, data_home)
    window = find_window()
    unlock(second, window)
    press(second, window, "Copy password for Example mail")
    wait_clipboard("kelvo-new-secret", "the saved password after a restart")


@scenario
def lock_on_blur(ctx):
    """With lock on focus loss set, a dialog the shell opens for the page does not lock the vault,
    and switching to another window does."""
    probe = start_probe(ctx)
    window = find_window()
    create_vault(probe, window)
    set_security(probe, window, {"lockOnBlur": True})
    loads = len(probe.named("load"))

    # The workspace header moves the window as the title strip does, and the move is no focus loss.
    before = geometry(window)
    x, y = page_point(probe, window, ".workspace-title")
    pointer_drag(x, y, 120, 80, 10)
    probe.settle(1.2)
    after = geometry(window)
    moved = (after["X"] - before["X"], after["Y"] - before["Y"])
    check(abs(moved[0] - 120) <= 2 and abs(moved[1] - 80) <= 2, f"the header drag moved the window by {moved}")
    check(len(probe.named("load")) == loads and probe.eval(WORKSPACE), "moving the window locked the vault")

    add_file_field(probe, ".kelvo,application/json")
    x, y = page_point(probe, window, "#probe-file")
    for name, open_dialog in (
            ("file chooser", lambda: (run("xdotool", "mousemove", str(x), str(y), "click", "1"),
                                      find_window("Choose a file"))[1]),
            ("save dialog", lambda: start_download(probe, '{"format":"probe"}', "kelvo-passwords-probe.kelvo"))):
        dialog = open_dialog()
        run("xdotool", "windowactivate", "--sync", dialog)
        probe.settle(1.5)
        run("xdotool", "key", "--clearmodifiers", "Escape")
        wait_gone(probe.process.pid, dialog, name)
        probe.settle(1.0)
        check(len(probe.named("load")) == loads and probe.eval(WORKSPACE), f"the {name} locked the vault")

    other = show_other_window("other-app")
    try:
        probe.wait_event("load", count=loads + 1)
        until(probe, FIELDS, 1, "unlock form after switching away")
        check(run("xdotool", "getactivewindow").stdout.strip() != window, "the vault's window took the focus back")
    finally:
        other.kill()
        other.wait()


@scenario
def clipboard_flows(ctx):
    """Copy a login's password from its row to the real clipboard; the timed clear spares foreign text
    and clears the program's own."""
    probe = start_probe(ctx)
    window = find_window()
    create_vault(probe, window)
    set_security(probe, window, {"clipboardSeconds": 10})
    add_login(probe, window, "Example mail", "kelvo-first-secret")

    press(probe, window, "Copy password for Example mail")
    wait_clipboard("kelvo-first-secret", "copy from the row")

    # Another program copies before the interval ends: its text stays past the interval.
    foreign = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
    try:
        foreign.stdin.write("text from another program")
        foreign.stdin.close()
        wait_clipboard("text from another program", "the other program's copy")
        time.sleep(12)
        check(system_clipboard() == "text from another program", f"the foreign text was replaced by {system_clipboard()!r}")

        # A new copy is owned again, and cleared once the interval has passed.
        press(probe, window, "Copy password for Example mail")
        wait_clipboard("kelvo-first-secret", "second copy")
        loads = len(probe.named("load"))
        wait_clipboard("", "the timed clear")
        # Cleared on time by the running program, not emptied by a page or a process that went away.
        check(probe.process.poll() is None and len(probe.named("load")) == loads, "the page reloaded or ended")
    finally:
        if foreign.poll() is None:
            foreign.kill()
        foreign.wait()




@scenario
def clipboard_lock_and_selection(ctx):
    """With the shell owning the clipboard: a copy made before a lock is cleared on time while locked
    ("Clear copied values when locking" off); a revealed password selected with the pointer leaves
    PRIMARY when masked again and at lock; Ctrl+C of it is a copy with the hint and the timer."""
    probe = start_probe(ctx)
    window = find_window()
    create_vault(probe, window)
    set_security(probe, window, {"clipboardSeconds": 10, "clearClipboardOnLock": False})
    password = "KelvoPrimary2027"
    add_login(probe, window, "Example mail", password)

    press(probe, window, "Copy password for Example mail")
    copied = time.monotonic()
    wait_bytes(password.encode(), "copy from the row")
    check(clipboard_bytes("primary") != password.encode(), "the copy button filled PRIMARY")
    lock(probe, window)
    check(clipboard_bytes() == password.encode(), "the lock cleared the copy although the setting is off")
    wait_bytes(b"", "the timed clear while locked", timeout=15)
    check(time.monotonic() - copied >= 9.5, "cleared before its interval")
    check(probe.eval(FIELDS) == 1, "the vault is no longer locked")

    unlock(probe, window)
    # Settings says where clearing happens.
    run("xdotool", "key", "--clearmodifiers", "ctrl+comma")
    until(probe, "return document.querySelector('#settings-clipboard .footnote')?.textContent ?? null;",
          "Desktop clearing continues while the vault is locked, as long as the app is running."
          " System clipboard history is outside Ruvo\u2019s control.", "the clipboard footnote")
    press(probe, window, "Back to vault")
    press(probe, window, "Open Example mail")

    def select_revealed():
        press(probe, window, "Reveal password")
        until(probe, "return document.querySelector('.entry-details .value-text.secret').textContent;", password,
              "the revealed password")
        # Dragged across with the pointer, as a user selects it.
        rect = probe.eval("const r = document.querySelector('.entry-details .value-text.secret').getBoundingClientRect();"
                          " return [r.x, r.y + r.height / 2, r.width];")
        origin = geometry(window)
        x, y = int(origin["X"] + rect[0]), int(origin["Y"] + rect[1])
        run("xdotool", "mousemove", str(x - 2), str(y), "mousedown", "1")
        for step in range(1, 6):
            run("xdotool", "mousemove", str(x + int(rect[2] * step / 5) + 2), str(y))
        run("xdotool", "mouseup", "1")
        wait_bytes(password.encode(), "the selected password in PRIMARY", selection="primary", timeout=5)

    select_revealed()
    # The reveal button is a toggle: pressed again, it masks the password.
    press(probe, window, "Reveal password")
    wait_bytes(b"", "PRIMARY after masking again", selection="primary", timeout=5)

    select_revealed()
    run("xdotool", "key", "--clearmodifiers", "ctrl+c")
    wait_bytes(password.encode(), "Ctrl+C of the selected password", timeout=5)
    check("x-kde-passwordManagerHint" in (clipboard_bytes(target="TARGETS") or b"").decode(),
          "Ctrl+C went around the shell's owner")
    ctrl_c = time.monotonic()
    lock(probe, window)
    check(clipboard_bytes("primary") in (None, b""), f"PRIMARY after the lock: {clipboard_bytes('primary')!r}")
    wait_bytes(b"", "the timed clear of the Ctrl+C copy", timeout=15)
    check(time.monotonic() - ctrl_c >= 9.5, "the Ctrl+C copy was cleared before its interval")


def page_texts(table):
    """One table of the front end's texts, read from its source so the checks follow it."""
    found = None
    for path in TEXT_FILES:
        with open(path, encoding="utf-8") as source:
            found = found or re.search(rf"export const {table} = Object\.freeze\(\{{(.*?)\n\}}\);", source.read(), re.S)
    check(found, f"no table {table} in {', '.join(TEXT_FILES)}")
    return dict(re.findall(r"^\s*(\w+): '([^']*)',", found.group(1), re.M))


@contextlib.contextmanager
def accessibility_bus(env):
    """The accessibility bus in this session, as a desktop session has it, for the block's length."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        while run("gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                  "--method", "org.a11y.Bus.GetAddress").returncode != 0:
            if time.monotonic() > deadline or launcher.poll() is not None:
                raise Failure("the accessibility bus did not start")
            time.sleep(0.1)
        yield
    finally:
        launcher.terminate()
        launcher.wait()


class AccessibleTree:
    """The AT-SPI tree of one process, walked as a screen reader walks it."""

    def __init__(self, pid):
        import pyatspi  # Debian's python3-pyatspi: run under /usr/bin/python3
        self.registry = pyatspi.Registry
        self.pid = pid

    def nodes(self):
        """{(role, name): accessible} for every node under the process's application."""
        found = {}
        for application in self.registry.getDesktop(0):
            if application is not None and application.get_process_id() == self.pid:
                found.setdefault((application.getRoleName(), application.name), application)
                for key, node in self.under(application, keep=True).items():
                    found.setdefault(key, node)
        return found

    def under(self, root, keep=False):
        """The (role, name) pairs below `root`; with `keep`, {(role, name): accessible}."""
        found = {}
        todo = [(root, 0)]
        while todo:
            node, depth = todo.pop()
            try:
                if depth > 0:
                    found.setdefault((node.getRoleName(), node.name), node)
                if depth < 64:
                    todo.extend((child, depth + 1) for child in node if child is not None)
            except Exception:  # a node may go away while the page changes
                continue
        return found if keep else set(found)

    def wait_within(self, root, wanted, what, timeout=20):
        """Waits until every (role, name) in `wanted` is below the node `root` names; returns what is below it."""
        def below():
            node = self.nodes().get(root)
            return self.under(node, keep=True) if node is not None else {}
        return self._wait(below, wanted, lambda missing: f"{what}: {missing} not under {root} in the accessibility tree",
                          timeout)

    def wait_gone(self, item, what, timeout=20):
        deadline = time.monotonic() + timeout
        while item in self.nodes():
            check(time.monotonic() < deadline, f"{what}: {item} is still in the accessibility tree")
            time.sleep(0.3)

    def wait_for(self, wanted, what, timeout=20):
        """Waits until every (role, name) in `wanted` is in the tree; returns the tree's nodes."""
        return self._wait(self.nodes, wanted, lambda missing: f"{what}: {missing} not in the accessibility tree",
                          timeout)

    @staticmethod
    def _wait(read, wanted, describe, timeout):
        deadline = time.monotonic() + timeout
        while True:
            held = read()
            missing = [item for item in wanted if item not in held]
            if not missing:
                return held
            check(time.monotonic() < deadline, f"{describe(missing)}; it holds {sorted(held)[:80]}")
            time.sleep(0.3)


@scenario
def accessibility(ctx):
    """A screen reader finds the page inside the program's own tree and can act on it:
    the first-run form, the workspace's rail, list and entry pane, and a dialog."""
    welcome = page_texts("welcomeTexts")
    rail = page_texts("railTexts")
    layout = page_texts("layoutTexts")
    listed = page_texts("listTexts")
    pane = page_texts("paneTexts")
    deleting = page_texts("deleteTexts")
    with accessibility_bus(ctx["env"]):
        probe = start_probe(ctx)
        window = find_window()
        until(probe, FIELDS, 2, "first-run form")
        tree = AccessibleTree(probe.process.pid)
        tree.wait_for([("frame", TITLE), ("heading", welcome["headingFirstRun"]),
                       ("password text", welcome["passphrase"]), ("password text", welcome["confirmation"]),
                       ("push button", welcome["submitFirstRun"])], "first-run form")

        type_passphrase(window, 2)
        until(probe, WORKSPACE, True, "workspace after create")
        nodes = tree.wait_for([("push button", rail["newEntry"]), ("push button", rail["search"]),
                               ("toggle button", rail["theme"]), ("toggle button", rail["settings"]),
                               ("push button", rail["lock"])], "workspace rail")

        # The workspace: the list with its search field and rows, and the entry pane.
        add_login(probe, window, "Mail", "s3cret pass")
        tree.wait_for([("landmark", layout["list"]), ("landmark", listed["region"]), ("entry", listed["search"]),
                       ("push button", "Open Mail")], "workspace list")
        details = tree.wait_within(("landmark", layout["pane"]), [
            ("landmark", "Mail, login, saved"), ("heading", "Mail"), ("push button", pane["entryOptions"]),
            ("push button", pane["copyUsername"]), ("toggle button", pane["revealPassword"]),
            ("push button", pane["copyPassword"]), ("push button", pane["moveToTrash"])], "entry pane")
        # The history's summary is a button that says whether the section is open.
        with open(TEXTS, encoding="utf-8") as source:
            history = re.search(r"summary: \(count: number\) => `([^$`]*)\$\{count\}`", source.read()).group(1) + "0"
        summary = tree.wait_within(("landmark", layout["pane"]), [("push button", history)], "history summary")[
            ("push button", history)]
        check(expanded(summary) is False, "the history summary does not say it is collapsed")
        summary.queryAction().doAction(0)
        deadline = time.monotonic() + 10
        while not expanded(summary):
            check(time.monotonic() < deadline, "the history summary does not say it is expanded once opened")
            time.sleep(0.2)

        # A dialog: the delete confirmation of an entry in Trash, opened and dismissed through the tree.
        details[("push button", pane["moveToTrash"])].queryAction().doAction(0)
        binned = tree.wait_within(("landmark", layout["pane"]), [
            ("push button", pane["restoreItem"]), ("push button", pane["deletePermanently"])], "entry pane in Trash")
        binned[("push button", pane["deletePermanently"])].queryAction().doAction(0)
        dialog = tree.wait_within(("dialog", deleting["heading"]), [
            ("heading", deleting["heading"]), ("push button", deleting["cancel"]),
            ("push button", deleting["confirm"])], "delete dialog")
        dialog[("push button", deleting["cancel"])].queryAction().doAction(0)
        tree.wait_gone(("dialog", deleting["heading"]), "delete dialog after Cancel")

        # Acting through the tree, as a screen reader user would, locks the vault.
        nodes = tree.wait_for([("push button", rail["lock"])], "rail after the dialog")
        try:
            nodes[("push button", rail["lock"])].queryAction().doAction(0)
        except Exception as error:  # the lock ends the web process, which may go before it replies
            check("disconnected" in str(error), f"the lock button's action failed: {error}")
        probe.wait_event("load", count=2)
        tree.wait_for([("heading", welcome["headingUnlock"]), ("password text", welcome["passphrase"]),
                       ("push button", welcome["submitUnlock"])], "unlock form after locking from the tree")


def expanded(node):
    """True or False for an accessible that can expand, else None."""
    import pyatspi
    states = node.getState()
    return states.contains(pyatspi.STATE_EXPANDED) if states.contains(pyatspi.STATE_EXPANDABLE) else None


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def read_text_as_orca_does(tree, web, screen):
    """Makes the text calls a screen reader makes on every object of the window; fails on the
    first object after which the web process is gone."""
    import pyatspi
    boundaries = (pyatspi.TEXT_BOUNDARY_LINE_START, pyatspi.TEXT_BOUNDARY_WORD_START,
                  pyatspi.TEXT_BOUNDARY_SENTENCE_START, pyatspi.TEXT_BOUNDARY_CHAR)
    read = 0
    for application in tree.registry.getDesktop(0):
        if application is None or application.get_process_id() != tree.pid:
            continue
        todo = [application]
        while todo:
            node = todo.pop()
            try:
                described = f"{node.getRoleName()} {node.name!r}"
                todo.extend(child for child in node if child is not None)
                text = node.queryText()
            except Exception:  # no text interface, or the node went away as the page changed
                continue
            try:
                count = text.characterCount
                text.getText(0, -1)
                text.caretOffset
                for offset in {0, count // 2, count}:
                    for boundary in boundaries:
                        text.getTextAtOffset(offset, boundary)
                    text.getAttributeRun(offset, False)
                read += 1
            except Exception:
                pass
            check(alive(web), f"{screen}: the web process ended on the text of {described}")
    check(read > 0, f"{screen}: no object with text in the accessibility tree")


@scenario
def text_calls(ctx):
    """Every object of each screen survives a screen reader's text calls (line, word, sentence and
    character at several offsets, attribute runs): the web process is the same one throughout."""
    rail = page_texts("railTexts")
    pane = page_texts("paneTexts")
    with accessibility_bus(ctx["env"]):
        probe = start_probe(ctx)
        window = find_window()
        until(probe, FIELDS, 2, "first-run form")
        tree = AccessibleTree(probe.process.pid)
        tree.wait_for([("frame", TITLE)], "window")
        web = wait_web_process(probe.process.pid)

        def sweep(screen):
            probe.settle(0.5)
            read_text_as_orca_does(tree, web, screen)

        sweep("first-run form")
        type_passphrase(window, 2)
        until(probe, WORKSPACE, True, "workspace after create")
        sweep("empty workspace")
        press(probe, window, rail["newEntry"])
        until(probe, "return document.querySelector('[data-kelvo-draft-name]') !== null;", True, "editor")
        sweep("entry editor")
        type_into(probe, window, "[data-kelvo-draft-name]", "Mail")
        press(probe, window, pane["save"])
        until(probe, f"return document.querySelector('[aria-label=\"{pane['entryOptions']}\"]') !== null;",
              True, "entry details")
        sweep("entry details")
        press(probe, window, pane["entryOptions"])
        until(probe, "return document.querySelector('[role=menu]') !== null;", True, "entry options menu")
        sweep("entry options menu")
        run("xdotool", "key", "--clearmodifiers", "Escape")
        x, y = page_point(probe, window, ".sort-trigger")
        run("xdotool", "mousemove", str(x), str(y), "click", "1")
        until(probe, "return document.querySelector('[role=menu]') !== null;", True, "sort menu")
        sweep("sort menu")
        run("xdotool", "key", "--clearmodifiers", "Escape")
        press(probe, window, rail["settings"])
        until(probe, "return document.querySelector('.settings-page, [data-kelvo-settings]') !== null;", True,
              "settings page")
        sweep("settings page")
        lock(probe, window)
        web = wait_web_process(probe.process.pid, other_than=[web])
        sweep("unlock form")
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "type", "--clearmodifiers", "--delay", "10", "not the passphrase", timeout=30)
        run("xdotool", "key", "--clearmodifiers", "Return")
        until(probe, "return document.querySelector('.welcome .error') !== null;", True, "wrong passphrase")
        sweep("unlock form after a wrong passphrase")
        check(not probe.named("web-process-terminated"), f"the web process ended: {probe.events}")


@scenario
def writers(ctx):
    """Two processes on one profile save at the same moment: one wins, the other is
    told that another window changed the vault, never that the save failed."""
    data_home = ctx["env"]["XDG_DATA_HOME"]
    conflict = "Another window changed this vault. Lock and unlock to reload it."
    first = start_probe(ctx, data_home)
    first_window = find_window()
    until(first, FIELDS, 2, "first-run form")
    type_passphrase(first_window, 2)
    until(first, WORKSPACE, True, "workspace after create")
    second = start_probe(ctx, data_home)
    deadline = time.monotonic() + 20
    while True:
        found = run("xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$").stdout.split()
        others = [window for window in found if window != first_window]
        if others:
            break
        check(time.monotonic() < deadline, "the second window did not appear")
        time.sleep(0.1)
    windows = {first: first_window, second: others[0]}
    until(second, FIELDS, 1, "unlock form in the second window")
    type_passphrase(windows[second], 1)
    until(second, WORKSPACE, True, "workspace in the second window")

    # Both toggle the theme at one agreed instant and report what their alert line says.
    save_at = """
        while (Date.now() < AT) await new Promise((resolve) => setTimeout(resolve, 1));
        document.querySelector('button[aria-label="Toggle theme"]').click();
        await new Promise((resolve) => setTimeout(resolve, 50));
        while (document.querySelector('button[aria-label="Toggle theme"]').disabled)
          await new Promise((resolve) => setTimeout(resolve, 20));
        return document.querySelector('[role="alert"]')?.textContent ?? null;"""
    for attempt in range(4):
        body = save_at.replace("AT", str(int(time.time() * 1000) + 500))
        sent = {probe: probe.send(body) for probe in (first, second)}
        alerts = {probe: probe.result(ident, body, timeout=20) for probe, ident in sent.items()}
        texts = sorted((value for ok, value in alerts.values() if ok), key=lambda text: text or "")
        check(texts == [None, conflict], f"round {attempt}: the two windows said {list(alerts.values())}")
        loser = next(probe for probe, (_, value) in alerts.items() if value == conflict)
        loads = len(loser.named("load"))
        # Not awaited: the lock ends the web process, which may take the answer with it.
        loser.send("document.querySelector('button[aria-label=\"Lock vault\"]').click();")
        loser.wait_event("load", count=loads + 1)
        until(loser, FIELDS, 1, f"unlock form after round {attempt}")
        type_passphrase(windows[loser], 1)
        until(loser, WORKSPACE, True, f"workspace after round {attempt}")


# The page's store read from outside the program's code: for every record, the
# indexes of the passphrases that decrypt it, and for `current` the entry ids.
OPENERS = """
    const passphrases = PASSPHRASES;
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('kelvo-passwords-v1');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const stored = await new Promise((resolve, reject) => {
      const store = db.transaction('vault').objectStore('vault');
      const keys = store.getAllKeys(), values = store.getAll();
      values.onsuccess = () => resolve(keys.result.map((key, i) => [key, values.result[i]]));
      values.onerror = () => reject(values.error);
    });
    db.close();
    const bytes = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const utf8 = new TextEncoder();
    const keys = new Map();
    const keyFor = async (passphrase, salt) => {
      if (!keys.has(passphrase + salt)) {
        const material = await crypto.subtle.importKey('raw', utf8.encode(passphrase), 'PBKDF2', false, ['deriveKey']);
        keys.set(passphrase + salt, await crypto.subtle.deriveKey(
          { name: 'PBKDF2', hash: 'SHA-256', salt: bytes(salt), iterations: 600000 },
          material, { name: 'AES-GCM', length: 256 }, false, ['decrypt']));
      }
      return keys.get(passphrase + salt);
    };
    const result = { records: {}, entries: null };
    for (const [name, text] of stored) {
      const record = JSON.parse(text);
      const additionalData = utf8.encode(`kelvo:v1:${record.app}:${record.kdf}:${record.iterations}:${record.salt}`);
      result.records[name] = [];
      for (const [index, passphrase] of passphrases.entries()) {
        try {
          const plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: bytes(record.iv), additionalData },
                                                    await keyFor(passphrase, record.salt), bytes(record.ciphertext));
          result.records[name].push(index);
          if (name === 'current') result.entries = JSON.parse(new TextDecoder().decode(plain)).entries.map((e) => e.id);
        } catch {}
      }
    }
    return result;"""

# The locked vault's entries replaced by COUNT notes.
FILL = """
    const at = '2025-03-03T09:15:27.481Z';
    document.entries = Array.from({ length: COUNT }, (_, i) => ({
      id: crypto.randomUUID(), title: `Note ${i}`, kind: 'note', username: '', password: '', website: '',
      notes: 'n'.repeat(400), favorite: false, deleted: false, created: at, updated: at }));
    result = document.entries.map((entry) => entry.id);"""

# Fills the open passphrase dialog and submits it, as typing would.
SUBMIT_CHANGE = """
    const values = { current: CURRENT, next: NEXT, confirmation: NEXT };
    for (const [field, value] of Object.entries(values)) {
      const input = document.getElementById(`change-passphrase-${field}`);
      input.value = value;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }
    [...document.querySelectorAll('.change-passphrase-dialog button')].find((b) => b.type === 'submit').click();
    return true;"""

CHANGED = """return document.querySelector('.settings-page [role="status"]')?.textContent === 'Master passphrase changed.';"""


@scenario
def passphrase_dialog_tree(ctx):
    """The passphrase dialog through the accessibility tree, with a refusal shown: the fields
    keep their names, the one refused is described by the message, and reading every line of
    the dialog, as a screen reader does, leaves the web process running."""
    import pyatspi
    texts = page_texts("changePassphraseTexts")
    with accessibility_bus(ctx["env"]):
        probe = start_probe(ctx)
        window = find_window()
        create_vault(probe, window)
        run("xdotool", "key", "--clearmodifiers", "ctrl+comma")
        press(probe, window, texts["heading"])
        until(probe, "return document.getElementById('change-passphrase-current') !== null;", True, "the dialog")
        probe.eval(SUBMIT_CHANGE.replace("CURRENT", json.dumps(PASSPHRASE)).replace("NEXT", json.dumps("short")))
        until(probe, "return document.querySelector('.change-passphrase-dialog [role=\"alert\"]')?.textContent;",
              "Use a passphrase of 14–1024 characters", "the refusal")
        tree = AccessibleTree(probe.process.pid)
        fields = [("password text", texts[name]) for name in ("current", "next", "confirmation")]
        dialog = tree.wait_within(("dialog", texts["heading"]), [
            *fields, ("push button", texts["cancel"]), ("push button", texts["submit"])], "passphrase dialog")
        check("Use a passphrase of 14–1024 characters" in dialog[fields[1]].description,
              f"the refused field is described as {dialog[fields[1]].description!r}")
        loads = len(probe.named("load"))
        for node in dialog.values():
            try:
                text = node.queryText()
            except NotImplementedError:
                continue
            text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
        probe.settle(1)
        # A web process that ended would have been replaced, with a fresh page and no dialog.
        check(len(probe.named("load")) == loads, "the page was loaded again while the tree was read")
        check(probe.eval("return document.activeElement?.id;") == "change-passphrase-next",
              "the focus left the refused field")


def kill_tree(probe):
    """SIGKILL to the shell and every process under it at once, as a crash or power cut would leave them."""
    pids = [probe.process.pid] + descendants(probe.process.pid)
    for pid in pids:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass
    probe.process.wait()


@scenario
def passphrase_kill(ctx):
    """The shell and its web processes are killed at moments spread across a change of the
    master passphrase, round after round; each time the vault then opens with exactly one of
    the two passphrases, which opens every record stored, and holds every entry."""
    data_home = ctx["env"]["XDG_DATA_HOME"]
    passphrases = [PASSPHRASE, "another passphrase, for the kill rounds"]
    openers = OPENERS.replace("PASSPHRASES", json.dumps(passphrases))

    def start():
        probe = start_probe(ctx, data_home)
        return probe, find_window()

    def unlock_with(probe, window, passphrase):
        until(probe, FIELDS, 1, "unlock form")
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "type", "--clearmodifiers", "--delay", "5", passphrase, timeout=30)
        run("xdotool", "key", "--clearmodifiers", "Return")
        until(probe, WORKSPACE, True, "workspace after unlock", timeout=30)

    def open_dialog(probe, window):
        run("xdotool", "key", "--clearmodifiers", "ctrl+comma")
        press(probe, window, "Change master passphrase")
        until(probe, "return document.getElementById('change-passphrase-current') !== null;", True, "the dialog")

    # A vault of 2,000 notes (about a megabyte) with a recovery copy: raising it to version 2
    # from the settings page keeps the version-1 record under before-security-settings.
    probe, window = start()
    create_vault(probe, window)
    lock(probe, window)
    entries = reseal(probe, FILL.replace("COUNT", "2000"))
    unlock_with(probe, window, PASSPHRASE)
    run("xdotool", "key", "--clearmodifiers", "ctrl+comma")
    probe.eval("""const select = document.getElementById('settings-idle');
        select.value = '600'; select.dispatchEvent(new Event('change', { bubbles: true })); return true;""")
    until(probe, """return document.querySelector('.settings-page [role="status"]')?.textContent;""",
          "Privacy and security settings saved.", "the preference saved")
    stored = probe.eval(openers, timeout=30)
    check(stored["records"] == {"current": [0], "before-security-settings": [0]}, f"records before: {stored}")

    # How long a change takes here, so that the kills can be spread across it.
    open_dialog(probe, window)
    started = time.monotonic()
    probe.eval(SUBMIT_CHANGE.replace("CURRENT", json.dumps(passphrases[0])).replace("NEXT", json.dumps(passphrases[1])))
    until(probe, CHANGED, True, "the first change", timeout=30)
    took = time.monotonic() - started
    current = 1
    kill_tree(probe)

    rounds = 30
    kept = {"old": 0, "new": 0}
    for round_ in range(rounds):
        probe, window = start()
        stored = probe.eval(openers, timeout=30)
        opened = stored["records"]["current"]
        check(len(opened) == 1, f"round {round_}: current opens with {opened}")
        check(all(found == opened for found in stored["records"].values()),
              f"round {round_}: the records open with different passphrases: {stored['records']}")
        check(sorted(stored["entries"]) == sorted(entries), f"round {round_}: the vault lost entries")
        if round_:
            kept["new" if opened[0] != current else "old"] += 1
        current = opened[0]
        unlock_with(probe, window, passphrases[current])
        open_dialog(probe, window)
        probe.eval(SUBMIT_CHANGE.replace("CURRENT", json.dumps(passphrases[current]))
                   .replace("NEXT", json.dumps(passphrases[1 - current])))
        time.sleep(took * 1.3 * round_ / (rounds - 1))
        kill_tree(probe)

    probe, window = start()
    stored = probe.eval(openers, timeout=30)
    opened = stored["records"]["current"]
    check(len(opened) == 1 and all(found == opened for found in stored["records"].values()),
          f"after the last round: {stored['records']}")
    kept["new" if opened[0] != current else "old"] += 1
    unlock_with(probe, window, passphrases[opened[0]])
    check(kept["old"] > 0 and kept["new"] > 0, f"the kills never fell on both sides of the write: {kept}")
    print(f"passphrase-kill: a change took {took:.2f} s; of {rounds} killed changes {kept['old']} left the old "
          f"passphrase and {kept['new']} the new one")


def visible_windows(pid):
    return set(run("xdotool", "search", "--onlyvisible", "--pid", str(pid)).stdout.split())


def wait_new_window(pid, before, what, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        new = visible_windows(pid) - before
        if new:
            return new.pop()
        time.sleep(0.1)
    raise Failure(f"no {what} appeared")


def wait_gone(pid, window, what, timeout=10):
    deadline = time.monotonic() + timeout
    while window in visible_windows(pid):
        check(time.monotonic() < deadline, f"the {what} stayed open")
        time.sleep(0.1)


def wait_content(path, content, timeout=10):
    deadline = time.monotonic() + timeout
    while True:
        try:
            with open(path, "rb") as saved:
                if saved.read() == content:
                    return
        except OSError:
            pass
        check(time.monotonic() < deadline, f"{path} never held {content!r}")
        time.sleep(0.1)


def files_under(*folders):
    return sorted(os.path.join(folder, name) for folder in folders for name in os.listdir(folder))


@scenario
def backups(ctx):
    """Exports go through the save dialog; file fields offer backups."""
    home = ctx["env"]["HOME"]
    downloads, chosen, picks = (os.path.join(home, name) for name in ("Downloads", "chosen", "picks"))
    for folder in (downloads, chosen, picks, ctx["env"]["XDG_CONFIG_HOME"]):
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(ctx["env"]["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as dirs:
        dirs.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
    probe = start_probe(ctx)
    window = find_window()
    name = "kelvo-passwords-2025-03-03.kelvo"
    proposed = os.path.join(downloads, name)

    def export(text):
        """Starts a download of `text` as the page does; returns the save dialog and the bytes expected."""
        probe.eval("""
            const url = URL.createObjectURL(new Blob([TEXT], { type: 'application/json' }));
            const link = document.createElement('a');
            link.href = url; link.download = NAME;
            document.body.append(link); link.click(); link.remove();
            return true;""".replace("TEXT", json.dumps(text)).replace("NAME", json.dumps(name)))
        dialog = find_window("Save backup")
        run("xdotool", "windowactivate", "--sync", dialog)
        return dialog, text.encode()

    def keys(*names):
        run("xdotool", "key", "--clearmodifiers", *names)

    # The dialog proposes the suggested name in the downloads folder; saving keeps every byte.
    dialog, first = export('{"format":"probe","n":1,"note":"Grüße\\n€"}\n')
    keys("Return")
    wait_gone(probe.process.pid, dialog, "save dialog")
    wait_content(proposed, first)

    # The same name again asks first; declining the replacement writes nothing.
    dialog, second = export('{"format":"probe","n":2}')
    before = visible_windows(probe.process.pid)
    keys("Return")
    confirm = wait_new_window(probe.process.pid, before, "replace confirmation")
    keys("Escape")
    wait_gone(probe.process.pid, confirm, "replace confirmation")
    keys("Escape")
    wait_gone(probe.process.pid, dialog, "save dialog")
    probe.settle(1.0)
    check(files_under(downloads) == [proposed], f"declining left {files_under(downloads)}")
    wait_content(proposed, first)

    # Confirming replaces it.
    dialog, third = export('{"format":"probe","n":3}')
    before = visible_windows(probe.process.pid)
    keys("Return")
    confirm = wait_new_window(probe.process.pid, before, "replace confirmation")
    keys("alt+r")
    wait_gone(probe.process.pid, dialog, "save dialog")
    wait_content(proposed, third)

    # Another folder typed into the dialog is where the file ends.
    dialog, fourth = export('{"format":"probe","n":4}')
    picked = os.path.join(chosen, "picked.kelvo")
    keys("ctrl+a")
    run("xdotool", "type", "--delay", "20", picked)
    keys("Return")
    wait_gone(probe.process.pid, dialog, "save dialog")
    wait_content(picked, fourth)

    # Cancelling leaves nothing behind, not even a partial file.
    dialog, _ = export('{"format":"probe","n":5}')
    keys("Escape")
    wait_gone(probe.process.pid, dialog, "save dialog")
    probe.settle(1.0)
    check(files_under(downloads, chosen) == sorted([proposed, picked]),
          f"cancelling left {files_under(downloads, chosen)}")
    wait_content(proposed, third)

    # A write that fails is reported over the main window.
    dialog, _ = export('{"format":"probe","n":6}')
    keys("ctrl+a")
    run("xdotool", "type", "--delay", "20", "/proc/kelvo-probe.kelvo")
    keys("Return")
    failure = find_window("Backup not saved")
    transient = run("xprop", "-id", failure, "WM_TRANSIENT_FOR").stdout
    check(transient.strip().lower().endswith(hex(int(window))), f"the failure is not over the window: {transient}")
    run("xdotool", "windowactivate", "--sync", failure, "key", "--clearmodifiers", "Return")
    wait_gone(probe.process.pid, failure, "failure message")
    check(probe.eval("return location.href;") == START_URL, "a download navigated the page")

    # A file field that takes backups offers them in its chooser and hands one to the page.
    backup = os.path.join(picks, "restore-me.kelvo")
    with open(backup, "wb") as out:
        out.write(first)
    with open(os.path.join(picks, "notes.txt"), "w") as out:
        out.write("not a backup")
    probe.eval("""
        const input = document.createElement('input');
        input.type = 'file'; input.accept = '.kelvo,application/json'; input.id = 'probe-file';
        Object.assign(input.style, { position: 'fixed', left: '300px', top: '300px', width: '200px',
          height: '60px', zIndex: '10000' });
        document.body.append(input);
        // The choice reaches the page after the dialog has gone.
        window.__probePicked = new Promise((resolve) => input.addEventListener('change', async () => {
          const file = input.files[0];
          resolve(file ? [file.name, await file.text()] : null);
        }));
        return true;""")
    x, y = page_point(probe, window, "#probe-file")
    run("xdotool", "mousemove", str(x), str(y), "click", "1")
    chooser = find_window("Choose a file")
    run("xdotool", "windowactivate", "--sync", chooser)
    keys("ctrl+l")
    # The location completes to the one file the filter shows; a hidden backup would leave the folder name.
    run("xdotool", "type", "--delay", "20", picks + "/")
    probe.settle(2.0)
    keys("Return")
    wait_gone(probe.process.pid, chooser, "file chooser")
    chosen_file = probe.eval("return await window.__probePicked;")
    check(chosen_file == ["restore-me.kelvo", first.decode()], f"the field received {chosen_file}")


@scenario
def foreign_export(ctx):
    """Settings' export for another manager asks for the passphrase again and saves an
    unencrypted file through a save dialog named for it, nowhere else."""
    home = ctx["env"]["HOME"]
    downloads = os.path.join(home, "Downloads")
    os.makedirs(downloads, exist_ok=True)
    os.makedirs(ctx["env"]["XDG_CONFIG_HOME"], exist_ok=True)
    with open(os.path.join(ctx["env"]["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as dirs:
        dirs.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
    probe = start_probe(ctx)
    window = find_window()
    create_vault(probe, window)
    add_login(probe, window, "Harbor Savings", "tidal-Quartz-88")
    run("xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", "ctrl+comma")
    field = ".foreign-export input[type=password]"
    # A wrong passphrase is refused in the form and opens no dialog.
    until(probe, f"return document.querySelector({json.dumps(field)}) !== null;", True, "the export form")
    probe.eval(f"document.querySelector({json.dumps(field)}).scrollIntoView({{ block: 'center' }}); return true;")
    type_into(probe, window, field, "not the passphrase")
    press(probe, window, "Export unencrypted file")
    until(probe, "return document.querySelector('.foreign-export [role=alert]')?.textContent ?? '';",
          "That is not this vault’s master passphrase.", "the refusal")
    probe.eval(f"document.querySelector({json.dumps(field)}).scrollIntoView({{ block: 'center' }}); return true;")
    type_into(probe, window, field, PASSPHRASE)
    press(probe, window, "Export unencrypted file")
    dialog = find_window("Save unencrypted export")
    run("xdotool", "windowactivate", "--sync", dialog, "key", "--clearmodifiers", "Return")
    wait_gone(probe.process.pid, dialog, "save dialog")
    deadline = time.monotonic() + 10
    while not (saved := files_under(downloads)):
        check(time.monotonic() < deadline, "no file was saved")
        time.sleep(0.2)
    check(len(saved) == 1 and re.fullmatch(r"ruvo-passwords-export-\d{4}-\d\d-\d\d\.json", os.path.basename(saved[0])),
          f"saved {saved}")
    time.sleep(0.5)
    with open(saved[0], encoding="utf-8") as file:
        written = json.load(file)
    check(written["encrypted"] is False, "the export says it is encrypted")
    logins = [(item["name"], item["login"]["password"]) for item in written["items"]]
    check(logins == [("Harbor Savings", "tidal-Quartz-88")], f"the export holds {logins}")


@scenario
def import_files(ctx):
    """Files chosen in the import's file dialog: text that is not UTF-8 is refused saying so, and
    KeePassXC's own XML export comes in as a review."""
    folder = os.path.join(ctx["env"]["HOME"], "exports")
    os.makedirs(folder, exist_ok=True)
    latin1 = os.path.join(folder, "latin1.csv")
    with open(latin1, "wb") as out:
        out.write("name,url,username,password\nMail,https://mail.example.com,ada,Passwört\n".encode("latin-1"))
    fixture = os.path.join(FRONTEND, "import", "fixtures", "keepassxc-export.xml")
    keepass = os.path.join(folder, "keepassxc.xml")
    shutil.copyfile(fixture, keepass)
    probe = start_probe(ctx)
    window = find_window()
    create_vault(probe, window)
    run("xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", "ctrl+comma")
    until(probe, "return document.querySelector('#import-file') !== null;", True, "the import field")

    def choose(path):
        probe.eval("document.querySelector('#import-file').scrollIntoView({ block: 'center' }); return true;")
        x, y = page_point(probe, window, "#import-file")
        run("xdotool", "mousemove", str(x), str(y), "click", "1")
        chooser = find_window("Choose a file")
        run("xdotool", "windowactivate", "--sync", chooser, "key", "--clearmodifiers", "ctrl+l")
        run("xdotool", "type", "--delay", "20", path)
        # The location entry completes as it is typed; the first Return may only take the completion.
        probe.settle(1.5)
        run("xdotool", "key", "--clearmodifiers", "Return")
        probe.settle(1.0)
        if window_exists(chooser):
            run("xdotool", "windowactivate", "--sync", chooser, "key", "--clearmodifiers", "Return")
        wait_gone(probe.process.pid, chooser, "file chooser")

    choose(latin1)
    until(probe, "return document.querySelector('.import-panel [role=alert]')?.textContent ?? '';",
          "This file is not UTF-8 text. Export it again as UTF-8, or save it as UTF-8 in a text editor, then choose it again.",
          "the refusal of Latin-1 text")
    check(probe.eval("return document.querySelector('.import-review') === null;"), "a review of Latin-1 text")
    choose(keepass)
    until(probe, "return document.querySelector('.import-summary')?.textContent ?? '';",
          "Read as KeePass 2 XML. 3 selected · 0 unsupported · 0 possible duplicates", "the review of KeePassXC's XML")


PORTAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "settings_portal.py")
DARK_QUERY = "return matchMedia('(prefers-color-scheme: dark)').matches;"


class FakePortal:
    """settings_portal.py on the scenario's bus: its calls, and a way to change the scheme."""

    def __init__(self, mode, env):
        self.process = subprocess.Popen(["/usr/bin/python3", PORTAL, mode], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1, env=env)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.wait("ready")

    def _read(self):
        for line in self.process.stdout:
            self.lines.put((time.monotonic(), line.strip()))

    def wait(self, wanted, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            try:
                at, line = self.lines.get(timeout=max(deadline - time.monotonic(), 0.01))
            except queue.Empty:
                raise Failure(f"the fake portal never said {wanted!r}")
            if line == wanted:
                return at

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        self.wait("sent")

    def stop(self):
        self.process.kill()
        self.process.wait()


@scenario
def colour_scheme(ctx):
    # The desktop's preference reaches the page, by ReadOne or by the older Read, and follows its changes.
    for mode, method in (("dark", "ReadOne"), ("read-only-dark", "Read")):
        portal = FakePortal(mode, ctx["env"])
        try:
            probe = start_probe(ctx)
            portal.wait(f"called {method}")
            until(probe, DARK_QUERY, True, f"the page under a {mode} portal")
            until(probe, "return getComputedStyle(document.body).backgroundColor;", "rgb(20, 20, 20)",
                  "the welcome screen's canvas under a dark desktop")
            if mode == "dark":
                portal.send("scheme 2")
                until(probe, DARK_QUERY, False, "the page after the desktop turned light")
                portal.send("scheme 1")
                until(probe, DARK_QUERY, True, "the page after the desktop turned dark again")
            probe.stop()
        finally:
            portal.stop()

    # A portal that takes the call and never answers holds nothing up: the page
    # loads long before the read would time out, and stays in GTK's own scheme.
    portal = FakePortal("hang", ctx["env"])
    try:
        probe = Probe(ctx["probe"], dict(ctx["env"]))
        ctx["probes"].append(probe)
        called = portal.wait("called ReadOne")
        probe.wait_event("load")
        loaded = time.monotonic()
        check(loaded - called < 2.0, f"the page loaded {loaded - called:.1f}s after the portal was asked")
        check(probe.eval(DARK_QUERY) is False, "the page turned dark without an answer")
    finally:
        portal.stop()

    # Nor does a portal that is started on demand and never takes its name, on a
    # session bus of its own: GTK's application start-up and GIO's monitors in
    # the web process each waited D-Bus's 25 s for one.
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(f"{folder}/services")
        with open(f"{folder}/services/org.freedesktop.portal.Desktop.service", "w") as service:
            service.write("[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/sleep 600\n")
        with open(f"{folder}/bus.conf", "w") as config:
            config.write(DEAF_PORTAL_BUS.format(folder=folder))
        started = time.monotonic()
        probe = Probe(on_deaf_portal_bus(f"{folder}/bus.conf", ctx["probe"]), dict(ctx["env"]), new_session=True)
        try:
            probe.wait_event("form-painted", timeout=15)
            painted = time.monotonic() - started
            check(painted < 5, f"the form painted {painted:.1f}s after start under a portal that never starts")
        finally:
            os.killpg(probe.process.pid, signal.SIGKILL)
            probe.process.wait()


def on_deaf_portal_bus(config, binary):
    """`binary` on a session bus of its own; what the bus's services print stays off its output."""
    return ["sh", "-c", 'exec 3>&1; exec dbus-run-session --config-file="$0" -- sh -c \'exec "$0" >&3 3>&-\' "$1" >/dev/null',
            config, binary]


# A session bus whose desktop portal is started on demand and never answers.
DEAF_PORTAL_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir={folder}</listen>
  <servicedir>{folder}/services</servicedir><standard_session_servicedirs/>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
    <allow own="*"/></policy></busconfig>"""


MESSAGES = os.path.join(os.path.dirname(TEXTS), "..", "state", "messages.ts")


VAULT_LIMITS = os.path.join(os.path.dirname(TEXTS), "..", "..", "vault", "limits.ts")


def limit_value(expression):
    """A `${…}` of a message: arithmetic over the vault's exported number limits."""
    with open(VAULT_LIMITS, encoding="utf-8") as source:
        limits = dict(re.findall(r"^export const (\w+) = ([\d_]+);", source.read(), re.M))
    tree = ast.parse(expression, mode="eval")
    for node in ast.walk(tree):
        check(isinstance(node, (ast.Expression, ast.BinOp, ast.operator, ast.Constant, ast.Name, ast.Load)),
              f"a message computes {expression!r}")
        check(not isinstance(node, ast.Name) or node.id in limits, f"no limit {getattr(node, 'id', '')}")
    value = eval(compile(tree, "limit", "eval"), {"__builtins__": {}}, {k: int(v) for k, v in limits.items()})
    return str(int(value)) if float(value).is_integer() else str(value)


def frame_message(name):
    """One of the frame's messages, read from its source so the checks follow it."""
    with open(MESSAGES, encoding="utf-8") as source:
        found = re.search(rf"^\s*{name}: (?:'([^']*)'|`([^`]*)`),", source.read(), re.M)
    check(found, f"no frame message {name}")
    if found.group(1) is not None:
        return found.group(1)
    return re.sub(r"\$\{([^}]*)\}", lambda m: limit_value(m.group(1)), found.group(2))


def web_processes(pid):
    return [child for child in descendants(pid) if (command_line(child) or [""])[0].endswith("WebKitWebProcess")]


def wait_web_process(pid, other_than=(), timeout=20):
    deadline = time.monotonic() + timeout
    while True:
        found = [child for child in web_processes(pid) if child not in other_than]
        if len(found) == 1:
            return found[0]
        check(time.monotonic() < deadline, f"web processes {web_processes(pid)}")
        time.sleep(0.1)


def memory_holds(pid, needles):
    """Which of `needles` (bytes) the process's memory holds, reading only the pages it has; as root."""
    found = set()
    page = os.sysconf("SC_PAGE_SIZE")
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/pagemap", "rb", 0) as pagemap, \
            open(f"/proc/{pid}/mem", "rb", 0) as mem:
        for line in maps:
            parts = line.split()
            perms, path = parts[1], parts[5] if len(parts) > 5 else ""
            # Code and read-only data of files hold nothing typed.
            if "r" not in perms or (path.startswith("/") and "w" not in perms) or path in ("[vvar]", "[vsyscall]"):
                continue
            start, end = (int(value, 16) for value in parts[0].split("-"))
            try:
                pagemap.seek(start // page * 8)
                entries = pagemap.read((end - start) // page * 8)
            except (OSError, ValueError, OverflowError):
                continue
            present = [start + i * page for i in range(len(entries) // 8)
                       if int.from_bytes(entries[i * 8:i * 8 + 8], "little") >> 63]
            runs, first, last = [], None, None
            for at in present:
                if first is not None and at == last + page:
                    last = at
                    continue
                if first is not None:
                    runs.append((first, last + page))
                first = last = at
            if first is not None:
                runs.append((first, last + page))
            for low, high in runs:
                try:
                    mem.seek(low)
                    chunk = mem.read(high - low)
                except (OSError, ValueError, OverflowError):
                    continue
                found.update(needle for needle in needles if needle in chunk)
    return found


def forms_of(text):
    """A text as a JavaScript engine may hold it: one byte or two a character."""
    return [text.encode(), text.encode("utf-16-le")]


@scenario
def web_process_death(ctx):
    """The web process is killed while the vault is unlocked with a copied password: the copy is
    cleared and the window shows the locked page with a word on what happened. The page then stops
    answering: that is a second end soon after, which stops the program with a message rather
    than looping."""
    probe = start_probe(ctx)
    window = find_window()
    create_vault(probe, window)
    add_login(probe, window, "Example mail", "kelvo-copied-secret")
    press(probe, window, "Copy password for Example mail")
    wait_clipboard("kelvo-copied-secret", "copy from the row")

    first = wait_web_process(probe.process.pid)
    loads = len(probe.named("load"))
    os.kill(first, signal.SIGKILL)
    wait_clipboard("", "the copy after the web process ended")
    probe.wait_event("load", count=loads + 1)
    until(probe, FIELDS, 1, "unlock form after the web process ended")
    until(probe, "return document.querySelector('.welcome [role=alert]')?.textContent ?? null;",
          frame_message("stoppedUnexpectedly"), "the welcome screen's notice")
    check(probe.eval("return location.pathname + location.search;") == "/index.html", "the notice stayed in the address")

    # A page that stops answering is ended as well; this second end soon after stops the program.
    stopped = wait_web_process(probe.process.pid, other_than=[first])
    os.kill(stopped, signal.SIGSTOP)
    status = probe.wait_exit(timeout=40)
    probe.settle(0.5)
    check(status == 101, f"a second end within a minute exited with {status}")
    check("stopped unexpectedly" in "".join(probe.stderr), f"nothing said on standard error: {probe.stderr}")


@scenario
def private_profile(ctx):
    """Under umask 022 the profile's data and cache are the user's alone, an existing profile is
    tightened without touching what lies outside it, and no process of the tree may write a core."""
    home = ctx["env"]["HOME"]
    profiles = [os.path.join(ctx["env"][base], "com.kelvo.passwords") for base in ("XDG_DATA_HOME", "XDG_CACHE_HOME")]
    os.makedirs(profiles[0], mode=0o755)
    os.chmod(profiles[0], 0o755)
    outside = os.path.join(home, "outside.txt")
    for path in (os.path.join(profiles[0], "left-from-before"), outside):
        with open(path, "w") as out:
            out.write("x")
        os.chmod(path, 0o644)
    os.symlink(outside, os.path.join(profiles[0], "link-out"))

    previous = os.umask(0o022)
    try:
        probe = start_probe(ctx)
    finally:
        os.umask(previous)
    window = find_window()
    create_vault(probe, window)
    add_login(probe, window, "Example mail", "kelvo-secret")
    lock(probe, window)

    exposed = []
    for profile in profiles:
        for folder, names, files in os.walk(profile):
            for path in [folder] + [os.path.join(folder, name) for name in files]:
                mode = os.lstat(path).st_mode
                if not os.path.islink(path) and mode & 0o077:
                    exposed.append(f"{oct(mode & 0o777)} {os.path.relpath(path, home)}")
    check(not exposed, f"readable by others: {exposed}")
    check(os.stat(outside).st_mode & 0o777 == 0o644, "a file outside the profile was changed")
    check(any("IndexedDB.sqlite3" in name for _, _, files in os.walk(profiles[0]) for name in files),
          "the vault's database is not under the profile")

    for pid in [probe.process.pid] + descendants(probe.process.pid):
        with open(f"/proc/{pid}/status") as status:
            mask = re.search(r"^Umask:\s*(\d+)", status.read(), re.M).group(1)
        with open(f"/proc/{pid}/limits") as limits:
            core = re.search(r"^Max core file size\s+(\S+)\s+(\S+)", limits.read(), re.M).groups()
        check(mask == "0077" and core == ("0", "0"), f"{command_line(pid)[:1]}: umask {mask}, core limit {core}")


@scenario
def fresh_lock(ctx):
    """After a lock nothing typed into the unlocked page is left in the web process's memory:
    the locked page runs in a new process."""
    marker = "QuillMarker7c1e9a"
    probe = start_probe(ctx)
    window = find_window()
    create_vault(probe, window)
    add_login(probe, window, "Marker login", marker)
    before = wait_web_process(probe.process.pid)
    check(marker.encode() in memory_holds(before, forms_of(marker)) or
          marker.encode("utf-16-le") in memory_holds(before, forms_of(marker)),
          "the marker cannot be found even while unlocked: the search is blind")
    lock(probe, window)
    probe.settle(1.0)
    for pid in web_processes(probe.process.pid):
        left = memory_holds(pid, forms_of(marker) + forms_of(PASSPHRASE))
        check(not left, f"the web process{' of the unlocked page' if pid == before else ''} holds {sorted(left)}")
    unlock(probe, window)

    # A file chooser the unlocked page opened goes with it.
    add_file_field(probe, ".kelvo,application/json")
    x, y = page_point(probe, window, "#probe-file")
    run("xdotool", "mousemove", str(x), str(y), "click", "1")
    chooser = find_window("Choose a file")
    loads = len(probe.named("load"))
    # Not awaited: the lock ends the web process, which may take the answer with it.
    probe.send("window.__KELVO_BRIDGE__.invoke('kelvo_window', { action: 'reload' });")
    probe.wait_event("load", count=loads + 1)
    wait_gone(probe.process.pid, chooser, "file chooser of the unlocked page")


def recent_entries(ctx):
    path = os.path.join(ctx["env"]["XDG_DATA_HOME"], "recently-used.xbel")
    try:
        with open(path, encoding="utf-8") as recent:
            return re.findall(r'href="([^"]+)"', recent.read())
    except OSError:
        return []


def add_file_field(probe, accept):
    """Places a file field over the page; its choice resolves window.__probePicked."""
    probe.eval("""
        document.getElementById('probe-file')?.remove();
        const input = document.createElement('input');
        input.type = 'file'; input.accept = ACCEPT; input.id = 'probe-file';
        Object.assign(input.style, { position: 'fixed', left: '300px', top: '300px', width: '200px',
          height: '60px', zIndex: '10000' });
        document.body.append(input);
        window.__probePicked = new Promise((resolve) => input.addEventListener('change', () =>
          resolve(input.files[0] ? input.files[0].name : null)));
        return true;""".replace("ACCEPT", json.dumps(accept)))


def choose_file(probe, window, selector, path):
    """Clicks the file field `selector` and picks `path` in the shell's chooser."""
    x, y = page_point(probe, window, selector)
    run("xdotool", "mousemove", str(x), str(y), "click", "1")
    chooser = find_window("Choose a file")
    run("xdotool", "windowactivate", "--sync", chooser)
    run("xdotool", "key", "--clearmodifiers", "ctrl+l")
    run("xdotool", "type", "--delay", "20", path)
    # The location field completes as it is typed; Return once it has settled.
    time.sleep(1.0)
    run("xdotool", "key", "--clearmodifiers", "Return")
    wait_gone(probe.process.pid, chooser, "file chooser")


def start_download(probe, text, name):
    probe.eval("""
        const url = URL.createObjectURL(new Blob([TEXT], { type: 'application/json' }));
        const link = document.createElement('a');
        link.href = url; link.download = NAME;
        document.body.append(link); link.click(); link.remove();
        return true;""".replace("TEXT", json.dumps(text)).replace("NAME", json.dumps(name)))
    return find_window("Save backup")


@scenario
def recent_files(ctx):
    """A file chosen for the page and a backup saved from it stay out of the desktop's recently used files."""
    home = ctx["env"]["HOME"]
    probe = start_probe(ctx)
    window = find_window()
    source = os.path.join(home, "export-from-another-manager.csv")
    with open(source, "w") as out:
        out.write("name,url,username,password\nMail,https://mail.example,alice,hunter2\n")
    add_file_field(probe, ".csv,text/csv")
    choose_file(probe, window, "#probe-file", source)
    check(probe.eval("return await window.__probePicked;") == os.path.basename(source), "the field got no file")

    saved = os.path.join(home, "saved-backup.kelvo")
    dialog = start_download(probe, '{"format":"probe"}', "kelvo-passwords-probe.kelvo")
    run("xdotool", "windowactivate", "--sync", dialog)
    run("xdotool", "key", "--clearmodifiers", "ctrl+a")
    run("xdotool", "type", "--delay", "20", saved)
    run("xdotool", "key", "--clearmodifiers", "Return")
    wait_gone(probe.process.pid, dialog, "save dialog")
    wait_content(saved, b'{"format":"probe"}')
    # The recent-files store is written a moment after a change.
    probe.settle(3.0)
    listed = recent_entries(ctx)
    check(not listed, f"recently used files list {listed}")


DRAG_SOURCE = r"""
import sys, gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk
kind, payload = sys.argv[1], sys.argv[2]
window = Gtk.Window(title="kelvo drag source")
window.set_default_size(200, 120)
window.move(1500, 100)
box = Gtk.EventBox()
box.add(Gtk.Label(label="drag me"))
window.add(box)
targets = [Gtk.TargetEntry.new("text/uri-list", 0, 0)] if kind == "uri" else []
targets += [Gtk.TargetEntry.new("text/plain;charset=utf-8", 0, 1), Gtk.TargetEntry.new("UTF8_STRING", 0, 1),
            Gtk.TargetEntry.new("text/plain", 0, 1)]
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, targets,
                    Gdk.DragAction.COPY | Gdk.DragAction.LINK | Gdk.DragAction.MOVE)
def get(widget, context, data, info, time):
    if info == 0:
        data.set_uris([payload])
    else:
        data.set_text(payload, -1)
box.connect("drag-data-get", get)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
"""


def drag(ctx, kind, payload, target):
    """Drags `payload` as a link ("uri") or text from a small GTK window of another program to `target`."""
    source = subprocess.Popen(["/usr/bin/python3", "-c", DRAG_SOURCE, kind, payload], env=ctx["env"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        place = geometry(find_window("kelvo drag source"))
        x, y = place["X"] + 100, place["Y"] + 60
        run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
        for step in range(1, 11):
            run("xdotool", "mousemove", str(x + (target[0] - x) * step // 10), str(y + (target[1] - y) * step // 10))
            time.sleep(0.05)
        time.sleep(0.3)
        run("xdotool", "mousemove", str(target[0] + 3), str(target[1] + 3))
        time.sleep(0.3)
        run("xdotool", "mouseup", "1")
        time.sleep(1.0)
    finally:
        source.kill()
        source.wait()


@scenario
def drops(ctx):
    """A link or text dragged from another program onto the unlocked window leaves the page as it
    is; a file dropped on a file field still reaches it."""
    probe = start_probe(ctx)
    window = find_window()
    create_vault(probe, window)
    add_login(probe, window, "Example mail", "kelvo-secret")
    origin = geometry(window)
    for kind, payload in (("uri", START_URL), ("text", START_URL), ("uri", "https://example.com/"),
                          ("text", "file:///etc/hostname")):
        loads = len(probe.named("load"))
        drag(ctx, kind, payload, (origin["X"] + 700, origin["Y"] + 500))
        probe.settle(1.0)
        where = probe.eval("return [location.href, document.documentElement.hasAttribute('data-kelvo-workspace')];")
        check(where == [START_URL, True] and len(probe.named("load")) == loads,
              f"a dropped {kind} of {payload} changed the page: {where}, loads {len(probe.named('load')) - loads}")

    dropped = os.path.join(ctx["env"]["HOME"], "drop-me.csv")
    with open(dropped, "w") as out:
        out.write("name,url,username,password\n")
    add_file_field(probe, ".csv,text/csv")
    drag(ctx, "uri", "file://" + dropped, page_point(probe, window, "#probe-file"))
    check(probe.eval("return await window.__probePicked;", timeout=10) == "drop-me.csv", "the dropped file did not reach the field")


@scenario
def restore_refusals(ctx):
    """The restore dialog refuses a plain-text file, a pipe and a device with the product's own messages."""
    home = ctx["env"]["HOME"]
    plain = os.path.join(home, "Harbor Savings.txt")
    with open(plain, "w") as out:
        out.write("Harbor Savings,alice,hunter2\n")
    fifo = os.path.join(home, "pipe.kelvo")
    os.mkfifo(fifo)
    unsupported = "Unsupported backup for this app"
    choose = frame_message("chooseBackup")
    probe = start_probe(ctx)
    window = find_window()
    create_vault(probe, window)
    press(probe, window, "Settings")
    press(probe, window, "Restore encrypted backup")
    until(probe, "return document.querySelector('dialog[open] input[type=file]') !== null;", True, "restore dialog")
    x, y = page_point(probe, window, "dialog[open] input[type=checkbox]")
    run("xdotool", "mousemove", str(x), str(y), "click", "1")
    error = "return document.querySelector('dialog[open] [role=alert]')?.textContent ?? null;"
    for path, expected in ((plain, unsupported), (fifo, choose), ("/dev/zero", choose)):
        choose_file(probe, window, "dialog[open] input[type=file]", path)
        until(probe, "return document.querySelector('dialog[open] input[type=file]').files.length;", 1,
              f"{path} in the field")
        type_into(probe, window, "dialog[open] input[type=password]", PASSPHRASE)
        press(probe, window, "Replace vault")
        until(probe, error, expected, f"the message for {path}", timeout=20)
    until(probe, WORKSPACE, True, "the vault after the refusals")


# A session bus that starts nothing on demand but the accessibility bus, as
# a desktop session does: a portal or gvfs, activated without a desktop,
# stalls each start for seconds.
A11Y_SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"
PRIVATE_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>SERVICES</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def no_display(release):
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env["XDG_RUNTIME_DIR"] = runtime
        result = subprocess.run([release], capture_output=True, text=True, env=env, timeout=30)
    check(result.returncode == 101, f"exit status {result.returncode} without a display")
    check(result.stderr.strip() != "", "no message without a display")
    check(result.stdout == "", f"printed {result.stdout!r} on standard output")


def inside(name, release, probe):
    home = tempfile.mkdtemp(prefix="kelvo-e2e-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ)
    env.update(XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_CONFIG_HOME=os.path.join(home, "config"), HOME=home)
    env.pop("WAYLAND_DISPLAY", None)
    ctx = {"env": env, "release": release, "probe": probe, "probes": []}
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    try:
        deadline = time.monotonic() + 10
        while run("wmctrl", "-m").returncode != 0:
            check(time.monotonic() < deadline, "openbox did not start")
            time.sleep(0.1)
        SCENARIOS[name](ctx)
    finally:
        for probe_process in ctx["probes"]:
            probe_process.stop()
        wm.terminate()
        wm.wait()
        shutil.rmtree(home, ignore_errors=True)


# Scenarios kept in modules of their own register here, on this module even when it runs as __main__;
# no bytecode is left beside the sources.
sys.dont_write_bytecode = True
sys.modules.setdefault("run", sys.modules[__name__])
import screen_reader  # noqa: E402,F401


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "--inside":
        name, release, probe = sys.argv[2:5]
        try:
            inside(name, release, probe)
        except Failure as failure:
            print(f"FAIL {name}: {failure}")
            return 1
        print(f"ok {name}")
        return 0
    name, release, probe = sys.argv[1:4]
    if name == "no-display":
        try:
            no_display(release)
        except Failure as failure:
            print(f"FAIL {name}: {failure}")
            return 1
        print(f"ok {name}")
        return 0
    if name not in SCENARIOS:
        print(f"unknown scenario {name}")
        return 2
    with tempfile.TemporaryDirectory(prefix="kelvo-bus-") as bus:
        services = os.path.join(bus, "services")
        os.mkdir(services)
        if os.path.exists(A11Y_SERVICE):
            shutil.copy(A11Y_SERVICE, services)
        config = os.path.join(bus, "session.conf")
        with open(config, "w") as out:
            out.write(PRIVATE_BUS.replace("SERVICES", services))
        command = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "dbus-run-session", f"--config-file={config}",
                   "--", sys.executable, os.path.abspath(__file__), "--inside", name, release, probe]
        return subprocess.run(command, timeout=LIMITS.get(name, 120), stderr=subprocess.DEVNULL).returncode


if __name__ == "__main__":
    sys.exit(main())
