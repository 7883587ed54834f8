#!/usr/bin/env bash
# Builds Vorn and runs every test. With --sanitize: the same, built with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/. With --build-only (after --sanitize, if
# given): the build alone. Further arguments go to ctest, e.g.
#     ./scripts/test.sh -LE 'frame-count|soak'
# for all but the tests of those labels (.ci/run uses them to run a test in one phase
# only). After ctest's summary it lists the tests that failed and the tests that skipped,
# each skip with the reason it gave.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-debian.sh" test

# The trees as CMakePresets.json describes them.
preset=default
build="$top/build"
if [ "${1:-}" = "--sanitize" ]; then
  shift
  # Its tree has line tables only (-g1), as the tests' own sources have: the sanitizers'
  # reports still name file and line, and the build is about a sixth faster.
  preset=sanitize
  build="$top/build-asan"
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

build_only=0
if [ "${1:-}" = "--build-only" ]; then
  shift
  build_only=1
fi

(cd "$top" && cmake --preset "$preset" >/dev/null)
start=$SECONDS
(cd "$top" && cmake --build --preset "$preset")
echo "test.sh: built in $((SECONDS - start)) s"
[ "$build_only" -eq 0 ] || exit 0
start=$SECONDS
# The tests mostly wait on timers and programs they start, so twice as many as the cores
# run side by side; those that count frames at a sound server's sink run alone (RUN_SERIAL).
# Each test runs once: a test that fails fails the run.
status=0
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(($(nproc) * 2))}" "$@" || status=$?
echo "test.sh: tests ran in $((SECONDS - start)) s"
"$top/scripts/skipped-tests.sh" "$build"
failed="$build/Testing/Temporary/LastTestsFailed.log"
if [ "$status" -ne 0 ] && [ -s "$failed" ]; then
  echo "Failed tests (each ran once):"
  sed 's/^[0-9]*:/  /' "$failed"
fi
exit "$status"
