# Sourced by the shell's vault benchmarks (shell-vault.sh, shell-lock.sh):
# builds the named targets, makes a private home, exports what
# shell_session.py reads, and defines run_session, which runs the Python on
# its standard input under a private Xvfb display with an ordinary session bus.
# usage: source shell-session.sh <build dir, or "" for build> <rounds> <targets...>
bench="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$bench/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rounds="$2"
shift 2
cmake --build "$build" --target "$@" >/dev/null
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export KELVO_BENCH_HOME="$home" KELVO_BENCH_DIR="$bench" KELVO_E2E_DIR="$root/shell/tests/e2e" \
  KELVO_BENCH_BINARY="$build/shell/ruvo-passwords-bench" KELVO_BENCH_FLOOR="$build/shell/ruvo-passwords-floor" \
  KELVO_BENCH_ROUNDS="$rounds" KELVO_BENCH_BASELINE="${KELVO_BENCH_BASELINE:-}"

# The session's own chatter (bus, display) stays out of the figures; a failure
# still shows why.
run_session() {
  local status=0
  xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- /usr/bin/python3 - 2>"$home/stderr" || status=$?
  [[ $status -eq 0 ]] || { tail -n 20 "$home/stderr" >&2; return "$status"; }
}
