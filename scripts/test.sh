#!/usr/bin/env bash
# Builds Vorn and runs every test. With --sanitize: the same, built with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-debian.sh" test

build="$top/build"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build="$top/build-asan"
  flags=(-DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON)
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

cmake -S "$top" -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
