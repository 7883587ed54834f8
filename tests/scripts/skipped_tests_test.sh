#!/usr/bin/env bash
# Checks skipped-tests.sh (given as $1) on a hand-made ctest log: a passed test, a skipped
# one with a reason (given twice, as a helper and the test may both skip), a skipped
# parameterised one, one skipped without a reason, and one that played a second time.
set -uo pipefail
script="$1"
build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/Testing/Temporary"
block() { # number name output status-lines...
  local number="$1" name="$2" output="$3"
  shift 3
  printf '%s/9 Testing: %s\n%s/9 Test: %s\nCommand: "x"\nOutput:\n----------\n%s\n<end of output>\nTest time =   0.01 sec\n----------\n' \
    "$number" "$name" "$number" "$name" "$output"
  printf '%s\n' "$@"
  printf '"%s" end time: Jan 01 00:00 UTC\n----------\n\n' "$name"
}
{
  echo "Start testing: Jan 01 00:00 UTC"
  block 1 "Suite.Passes" "[ RUN      ] Suite.Passes
[       OK ] Suite.Passes (0 ms)" "Test Passed."
  block 2 "Suite.NeedsRoot" "[ RUN      ] Suite.NeedsRoot
a_test.cpp:88: Skipped
only root can give a file to another user
a_test.cpp:88: Skipped
only root can give a file to another user
[  SKIPPED ] Suite.NeedsRoot (2 ms)" "Test Pass Reason:" "Skip regular expression found in output. Regex=[\[  SKIPPED \]]"
  block 3 "Cases/Fixture.Case/Fifo_Sighup  # GetParam() = (Fifo, 4-byte object <02-00 00-00>)" "a_test.cpp:12: Skipped
needs Xvfb and openbox
[  SKIPPED ] Cases/Fixture.Case/Fifo_Sighup" "Test Pass Reason:" "Skip regular expression found in output. Regex=[\[  SKIPPED \]]"
  block 4 "Suite.Quiet" "a_test.cpp:5: Skipped

[  SKIPPED ] Suite.Quiet" "Test Pass Reason:" "Skip regular expression found in output. Regex=[\[  SKIPPED \]]"
  block 5 "Servers/Output.Joins/PipeWire_48000_q256  # GetParam() = PipeWire_48000_q256" "[ RUN      ] Servers/Output.Joins/PipeWire_48000_q256
Second try: the first lost frames while the server missed cycles of its graph:
(Vorn-0) client missed 1 wakeups
[       OK ] Servers/Output.Joins/PipeWire_48000_q256 (9 ms)" "Test Passed."
  echo "End testing: Jan 01 00:00 UTC"
} >"$build/Testing/Temporary/LastTest.log"

expected="Skipped tests, and why:
  Suite.NeedsRoot: only root can give a file to another user
  Cases/Fixture.Case/Fifo_Sighup: needs Xvfb and openbox
  Suite.Quiet: (no reason given)
Tests that failed their first try and played a second time, and why:
  Servers/Output.Joins/PipeWire_48000_q256: the first lost frames while the server missed cycles of its graph:"
got="$(bash "$script" "$build")"
if [ "$got" != "$expected" ]; then
  printf 'FAIL: printed\n%s\ninstead of\n%s\n' "$got" "$expected"
  exit 1
fi
# A run without skips or second tries, and a build folder without a log, print nothing.
sed -i '/Skip regular expression/d; /^Second try: /d' "$build/Testing/Temporary/LastTest.log"
[ -z "$(bash "$script" "$build")" ] || { echo "FAIL: a run without skips listed some"; exit 1; }
[ -z "$(bash "$script" "$build/none")" ] || { echo "FAIL: no log, yet something listed"; exit 1; }
echo "skipped-tests.sh: each skipped test with its reason, each second try with its own"
