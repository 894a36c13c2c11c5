"""The set-up the shell's vault benchmarks share (shell-vault.sh, shell-lock.sh): the private home's
environment, a desktop with a window manager and the accessibility bus, the vault they store."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.environ["KELVO_E2E_DIR"])
from run import accessibility_bus, run, until  # noqa: E402

PASSPHRASE = "correct horse battery staple"
COUNT = 10_000
FIELD = "input[type=password]"
# Two cores; another pair (KELVO_BENCH_CPUS=2,3) keeps benchmarks run side by side off each other's cores.
PINNED_CPUS = os.environ.get("KELVO_BENCH_CPUS", "0,1")
PINNED = ["taskset", "-c", PINNED_CPUS]
# Each figure at the machine's cores and pinned to two.
CORES = (("all", []), ("2", PINNED))

home = os.environ["KELVO_BENCH_HOME"]
rounds = int(os.environ["KELVO_BENCH_ROUNDS"])
binary = os.environ["KELVO_BENCH_BINARY"]
floor = os.environ["KELVO_BENCH_FLOOR"]
baseline = os.environ.get("KELVO_BENCH_BASELINE", "")
env = dict(os.environ, XDG_RUNTIME_DIR=f"{home}/runtime", XDG_DATA_HOME=f"{home}/data",
           XDG_CACHE_HOME=f"{home}/cache", XDG_CONFIG_HOME=f"{home}/config", HOME=home)
env.pop("WAYLAND_DISPLAY", None)


class Desktop:
    """openbox and the accessibility bus, as in a desktop session with assistive technology."""

    def __init__(self):
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, env=env)
        while run("wmctrl", "-m").returncode != 0:
            time.sleep(0.1)
        self.a11y = accessibility_bus(env)
        self.a11y.__enter__()

    def stop(self):
        self.wm.terminate()
        self.a11y.__exit__(None, None, None)


def store_mixed(probe, count=COUNT):
    """Stores `count` mixed entries through the benchmark module of a running benchmark build."""
    until(probe, "return typeof window.shellBench;", "object", "benchmark module")
    probe.eval(f"await window.shellBench.storeMixed({count}); return true;", timeout=120)
