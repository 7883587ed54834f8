#!/usr/bin/env bash
# Builds the program alone (no tests) in build-run/ and starts it in the current directory
# (where its "vrn.x" lives). Arguments go to the program, e.g. files to add.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-debian.sh" run
build="$top/build-run"
# The tree as CMakePresets.json describes it (preset "run").
(cd "$top" && cmake --preset run >/dev/null && cmake --build --preset run)
# Only the window needs a display; --help and --version do not.
informational() {
  for arg in "$@"; do
    case "$arg" in
      --) return 1 ;;
      --help | -h | --version) return 0 ;;
    esac
  done
  return 1
}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || informational "$@"; then
  exec "$build/Vorn" "$@"
fi
# No display to open (a server, a container): one suggestion, one that works here,
# instead of the program's own.
if command -v xvfb-run >/dev/null 2>&1; then
  echo "run.sh: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); run Vorn on a virtual one: xvfb-run -a $build/Vorn" >&2
else
  echo "run.sh: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); for a virtual one, install xvfb as root (apt-get install -y --no-install-recommends --no-remove xvfb), then run: xvfb-run -a $build/Vorn" >&2
fi
exit 1
