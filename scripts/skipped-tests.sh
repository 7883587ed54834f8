#!/usr/bin/env bash
# Lists each test that the last ctest run in BUILD skipped, with the one-line reason the
# test gave (the line after gtest's "Skipped"), from ctest's log of that run; then each
# test that played a second time by its own rule, with the reason it printed ("Second
# try: ..."), so that a first try that failed is never hidden.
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
  /^Second try: / { why = $0; sub(/^Second try: /, "", why); tries[++retried] = "  " name ": " why }
  END {
    if (retried) print "Tests that failed their first try and played a second time, and why:"
    for (i = 1; i <= retried; i++) print tries[i]
  }
' "$log"
