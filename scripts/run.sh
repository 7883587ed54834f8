#!/usr/bin/env bash
# Builds the program alone (no tests) in build-run/ and starts it in the current directory
# (where its "vrn.x" lives). Arguments go to the program, e.g. files to add.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-debian.sh" run
build="$top/build-run"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS=OFF >/dev/null
cmake --build "$build" --target Vorn
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/Vorn" "$@"
fi
# No display: the program says so; the last line says what runs it here.
status=0
"$build/Vorn" "$@" || status=$?
if command -v xvfb-run >/dev/null 2>&1; then
  echo "run.sh: no display here; run Vorn on a virtual one with: xvfb-run -a $build/Vorn" >&2
else
  echo "run.sh: no display here; for a virtual one install xvfb (as root: apt-get install -y --no-install-recommends --no-remove xvfb), then run: xvfb-run -a $build/Vorn" >&2
fi
exit "$status"
