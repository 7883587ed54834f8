#!/usr/bin/env bash
# Lists each test that the last ctest run in BUILD skipped, with the one-line reason the
# test gave (the line after gtest's "Skipped"), from ctest's log of that run.
#     skipped-tests.sh BUILD
set -euo pipefail
log="${1:?usage: $0 BUILD}/Testing/Temporary/LastTest.log"
[ -r "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / {
    name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); sub(/  # GetParam\(\) = .*/, "", name)
    reason = ""; next_is_reason = 0; next
  }
  next_is_reason { if (reason == "") reason = $0; next_is_reason = 0; next }
  /: Skipped$/ { next_is_reason = 1; next }
  /^Skip regular expression found in output/ {
    if (!count++) print "Skipped tests, and why:"
    print "  " name ": " (reason == "" ? "(no reason given)" : reason)
  }
' "$log"
