"""The desktop scenario with Debian's screen reader Orca speaking the real window.

Registered into run.py's scenarios; run.py imports it. Orca runs once per user on
a machine, so the scenario holds a lock file while its Orca lives.
"""

import fcntl
import html
import os
import re
import shutil
import subprocess
import time

import run
from run import (FIELDS, PASSPHRASE, WORKSPACE, Failure, accessibility_bus, alive, check, find_window, frame_message, lock,
                 page_texts, scenario, show_other_window, start_probe, until, wait_web_process)

# Orca's debug file is block-buffered; reopened line-buffered, it can be read as Orca speaks.
ORCA_WRAPPER = """
import builtins, runpy, sys
target = sys.argv[sys.argv.index("--debug-file") + 1]
real = builtins.open
def opened(file, mode="r", *args, **kwargs):
    return real(file, mode, buffering=1) if file == target and "w" in mode else real(file, mode, *args, **kwargs)
builtins.open = opened
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""
# One Orca per user: scenarios of other checkouts wait here for this one's to end.
LOCK_FILE = os.path.join("/tmp", f"kelvo-orca-{os.getuid()}.lock")


class ScreenReader:
    """Debian's Orca speaking through speech-dispatcher and espeak-ng into ALSA's null device."""

    def __init__(self, env):
        home = env["HOME"]
        speech = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(speech, exist_ok=True)
        with open(os.path.join(speech, "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\n')
        with open(os.path.join(home, ".asoundrc"), "w") as alsa:
            alsa.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        wrapper = os.path.join(home, "orca-wrapper.py")
        with open(wrapper, "w") as out:
            out.write(ORCA_WRAPPER)
        self.log = os.path.join(home, "orca.log")
        self.lock = open(LOCK_FILE, "a")
        fcntl.flock(self.lock, fcntl.LOCK_EX)
        # Orca refuses to start beside another of the same user's: say so rather than time out.
        check(run.run("pgrep", "-x", "orca").stdout.strip() == "", "another Orca is running for this user")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", wrapper, "--debug", "--debug-file", self.log, "--user-prefs",
             os.path.join(home, "orca-prefs")], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.wait_for("Screen reader on", timeout=30)
        except Failure:
            self.stop()
            raise

    def spoken(self):
        """Every utterance so far, as Orca handed it to speech-dispatcher (a say-all's too)."""
        try:
            with open(self.log, errors="replace") as log:
                return [html.unescape(re.sub(r"<[^>]*>", "", found.group(1))) for line in log
                        if (found := re.search(r"SPEECH DISPATCHER: Speaking '(.*)' $", line))]
        except OSError:
            return []

    def focus(self):
        """The object Orca holds as focused, "role | name", as its log last said."""
        try:
            with open(self.log, errors="replace") as log:
                moves = re.findall(r"Changing locusOfFocus from .* to \[(.*)\]\. Notify", log.read())
        except OSError:
            return None
        return moves[-1] if moves else None

    def wait_focus(self, wanted, what, timeout=20):
        """Waits until Orca holds `wanted` ("role | name") as focused: keys then go to it, not to Orca."""
        deadline = time.monotonic() + timeout
        while (held := self.focus()) != wanted:
            check(time.monotonic() < deadline, f"{what}: Orca holds {held!r} as focused, not {wanted!r}")
            time.sleep(0.2)

    def mark(self):
        return len(self.spoken())

    def wait_for(self, words, since=0, timeout=30):
        """What Orca said since `since`, once one utterance holds `words`."""
        deadline = time.monotonic() + timeout
        while True:
            said = self.spoken()[since:]
            if any(words.lower() in utterance.lower() for utterance in said):
                return said
            check(time.monotonic() < deadline, f"Orca did not say {words!r}; it said {said[-40:]}")
            time.sleep(0.2)

    def quiet(self, since, calm=1.0, timeout=15):
        """What Orca said since `since`, once it has said nothing new for `calm` seconds."""
        deadline = time.monotonic() + timeout
        said, changed = self.spoken()[since:], time.monotonic()
        while time.monotonic() - changed < calm and time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.spoken()[since:]
            if now != said:
                said, changed = now, time.monotonic()
        return said

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.lock.close()
        # KELVO_E2E_ORCA_LOG keeps Orca's debug log, which tells what it heard and why it said nothing.
        if os.environ.get("KELVO_E2E_ORCA_LOG") and os.path.exists(self.log):
            shutil.copy(self.log, os.environ["KELVO_E2E_ORCA_LOG"])


# A login's password, typed into the editor: Orca must not speak its letters either.
SECRET = "qvzkwj"
# What Orca says for a stop with no name: its role and state alone, or "grayed."
UNNAMED = re.compile(r"^(?:(?:push|toggle) button|entry|password text|link|landmark|combo box|menu|check box|"
                     r"radio button|tree table|table|panel|section|document web)?(?: ?(?:not )?(?:pressed|collapsed|"
                     r"expanded|grayed))*\.?$")


@scenario
def screen_reader(ctx):
    """With Orca 43 speaking, the keyboard alone creates a vault, adds a login, copies its password,
    opens it, locks and unlocks, also after a say-all and a switch to another window: Orca says each
    outcome and where the user is, names every Tab stop and never a letter of a passphrase or
    password; the web process lives through every step but the lock's."""
    mismatch = frame_message("mismatch")
    wrong = frame_message("unlockFailed")
    layout = page_texts("layoutTexts")
    welcome = page_texts("welcomeTexts")
    pane = page_texts("paneTexts")
    with accessibility_bus(ctx["env"]):
        reader = None
        try:
            # Orca first, as on a desktop: it then follows the page's focus from the start.
            reader = ScreenReader(ctx["env"])
            probe = start_probe(ctx)
            window = find_window()
            until(probe, FIELDS, 2, "first-run form")
            web = wait_web_process(probe.process.pid)
            # The form's field takes the focus as the page loads, which Orca may take up silently.
            field = f"password text | {welcome['passphrase']}"
            reader.wait_focus(field, "first-run form")
            run.run("xdotool", "windowactivate", "--sync", window)

            def key(*names):
                run.run("xdotool", "key", "--clearmodifiers", *names)

            def typed(text):
                run.run("xdotool", "type", "--clearmodifiers", "--delay", "40", text, timeout=30)

            def record(what, said):
                """What Orca said at each step, for the reader of the test's output."""
                print(f"{what}: {said}", flush=True)

            def step(what, action, words, secret=""):
                """Does `action` and waits until Orca says `words`; what it said, checked for a letter of
                `secret` (typed in the action) and for the web process still alive."""
                start = reader.mark()
                action()
                said = reader.wait_for(words, start)
                said = said + reader.quiet(start + len(said))
                record(what, said)
                check(alive(web), f"the web process ended at: {what}")
                # Key echo says a letter followed by a space; a password field's own echo says a bullet.
                echoed = [words for words in said if words.strip() and words.strip() in secret]
                check(not echoed, f"{what}: Orca spoke letters of the secret: {echoed}")
                # A field the form empties is not read out as its length ("14 bullet characters").
                counted = [words for words in said if re.search(r"\d+ bullet", words)]
                check(not counted, f"{what}: Orca counted a secret's characters: {counted}")
                return said

            def tab_to(words, limit=12):
                """Tabs until Orca names `words`; what it said at each stop, the key's echo left out."""
                stops = []
                for _ in range(limit):
                    start = reader.mark()
                    key("Tab")
                    stops.append([said for said in reader.quiet(start, calm=0.8) if said != "tab "])
                    if any(words in said for said in stops[-1]):
                        return stops
                raise Failure(f"no Tab stop named {words!r} within {limit}: {stops}")

            def create(first, second):
                typed(first)
                start = reader.mark()
                key("Tab")
                reader.wait_for(welcome["confirmation"], start)
                typed(second)
                key("Return")

            step("mismatch", lambda: create("staple battery", "staple batterx"), mismatch, "staple batterx")
            step("create", lambda: create(PASSPHRASE, PASSPHRASE), layout["list"], PASSPHRASE)
            until(probe, WORKSPACE, True, "workspace after create")

            # Once round the workspace, back to the first stop after the list: every stop is named.
            stops = tab_to(page_texts("sortTexts")["name"])
            stops += tab_to(stops[0][0], limit=40)
            record("tab stops", stops)
            unnamed = [said for said in stops if not said or any(UNNAMED.match(words.strip()) for words in said)]
            check(not unnamed, f"Tab stops without a name: {unnamed} among {stops}")

            # The draft's Name field takes the focus as a text field, which Orca may take up silently.
            start = reader.mark()
            key("ctrl+n")
            until(probe, "return document.activeElement?.hasAttribute('data-kelvo-draft-name') ?? false;", True, "draft")
            reader.wait_focus(f"entry | {pane['name']}", "the draft's name")
            record("new entry", reader.quiet(start))
            typed("Mail")
            tab_to(pane["password"])
            step("save", lambda: (typed(SECRET), key("ctrl+s")), "Mail, login, saved", SECRET)
            tab_to(pane["copyPassword"])
            step("copy", lambda: key("Return"), "copied")
            # Orca takes the search field's focus from its caret, silently; keys typed before it has
            # would be its own commands.
            start = reader.mark()
            key("ctrl+k")
            reader.wait_focus(f"combo box | {page_texts('quickSearchTexts')['name']}", "quick search")
            record("quick search", reader.quiet(start))
            step("open", lambda: (typed("Mail"), key("Return")), "Mail, login")

            def locked():
                nonlocal web
                before = web
                lock(probe, window)
                web = wait_web_process(probe.process.pid, other_than=[before])

            # The reload's field takes the focus as the page loads; Orca may take it up silently, as it
            # does a text field the page focuses, but it must hold it before the passphrase is typed.

            def lock_step(what):
                start = reader.mark()
                locked()
                reader.wait_focus(field, what)
                record(what, reader.quiet(start))

            lock_step("lock")
            step("wrong passphrase", lambda: (typed("not the passphrase"), key("Return")), wrong, "not the passphrase")
            step("unlock", lambda: (typed(PASSPHRASE), key("Return")), layout["list"], PASSPHRASE)

            # Say-all from the unlock form, then away to another window and back: the passphrase
            # still goes into its field, unspoken.
            lock_step("lock again")
            # It reads the form's last line to its end (speaking "·" as "middle dot").
            step("say all", lambda: key("KP_Add"), welcome["local"].split(" · ")[-1])
            other = show_other_window("kelvo-other")
            try:
                start = reader.mark()
                run.run("xdotool", "windowactivate", "--sync", window)
                # Orca first holds the web view itself as focused; the page then focuses its field afresh.
                reader.wait_focus(field, "back from the other window")
                record("window switch", reader.quiet(start))
            finally:
                other.kill()
                other.wait()
            step("unlock after the switch", lambda: (typed(PASSPHRASE), key("Return")), layout["list"], PASSPHRASE)
            until(probe, WORKSPACE, True, "workspace after the unlock that followed the switch")
        finally:
            if reader is not None:
                reader.stop()

