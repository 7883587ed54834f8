#!/usr/bin/env bash
# Builds Vorn and starts it in the current directory (where its "vrn.x" lives).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-debian.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build"
exec "$top/build/Vorn"
