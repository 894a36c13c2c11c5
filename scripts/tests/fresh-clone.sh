#!/usr/bin/env bash
# scripts/build in a fresh clone, before anything was installed into it, gets
# as far as the front end's own build step: the packages that step needs are
# there without a separate `npm ci` or scripts/setup.
# usage: fresh-clone.sh SOURCE_TREE   (its committed HEAD is cloned)
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-hardlinks "$1" "$work/clone"

# CMake stands in for itself: configuring does nothing, building runs the front
# end's step as the real build's first target does. The shell's own compile is
# covered by every other test.
mkdir "$work/bin"
cat > "$work/bin/cmake" <<'STAND_IN'
#!/usr/bin/env bash
[[ "${1:-}" == --build ]] || exit 0
cd "$KELVO_CLONE/frontend" && npm run --silent build -- --logLevel error
STAND_IN
chmod +x "$work/bin/cmake"

KELVO_CLONE="$work/clone" PATH="$work/bin:$PATH" "$work/clone/scripts/build"
[[ -f "$work/clone/frontend/dist/index.html" ]] || { echo "no front end was built" >&2; exit 1; }
# A second build finds the packages in place and installs nothing.
before="$(stat -c %Y "$work/clone/frontend/node_modules/.lock-sum")"
KELVO_CLONE="$work/clone" PATH="$work/bin:$PATH" "$work/clone/scripts/build"
[[ "$(stat -c %Y "$work/clone/frontend/node_modules/.lock-sum")" == "$before" ]] || { echo "the packages were installed again" >&2; exit 1; }
echo "ok fresh clone"
