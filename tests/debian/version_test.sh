#!/usr/bin/env bash
# version_test.sh SOURCE PROJECT_VERSION: the newest entry of debian/changelog is the
# project's version, as a native package's version is.
set -euo pipefail
top="$1"
want="$2"
first="$(head -n 1 "$top/debian/changelog")"
got="$(sed -n '1s/^vorn (\([^)]*\)) .*/\1/p' "$top/debian/changelog")"
if [ -z "$got" ]; then
  echo "debian/changelog does not start with an entry of vorn: $first" >&2
  exit 1
fi
if [ "$got" != "$want" ]; then
  echo "debian/changelog says $got, the project is $want: add an entry to debian/changelog" >&2
  exit 1
fi
echo "debian/changelog is at the project's version, $want"
