#!/usr/bin/env bash
# Builds the program alone (no tests) in build-run/ and starts it in the current directory
# (where its "vrn.x" lives). Arguments go to the program, e.g. files to add.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-debian.sh" run
build="$top/build-run"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS=OFF >/dev/null
cmake --build "$build" --target Vorn
exec "$build/Vorn" "$@"
