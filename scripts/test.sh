#!/usr/bin/env bash
# Builds Vorn and runs every test. With --sanitize: the same, built with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/. After ctest's summary it lists the skipped
# tests with the reason each gave.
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
start=$SECONDS
cmake --build "$build"
echo "test.sh: built in $((SECONDS - start)) s"
start=$SECONDS
# The tests mostly wait on timers and programs they start, so twice as many as the cores
# run side by side. A test that fails gets one more run: the sound tests count frames at a
# private server's sink, which a machine busy with other work can still make drop a block
# now and then; a test that fails twice fails the run, and the first failure stays in the
# output.
status=0
ctest --test-dir "$build" --output-on-failure --repeat until-pass:2 -j "${CTEST_PARALLEL_LEVEL:-$(($(nproc) * 2))}" || status=$?
echo "test.sh: tests ran in $((SECONDS - start)) s"
"$top/scripts/skipped-tests.sh" "$build"
exit "$status"
