#!/usr/bin/env bash
# Builds Vorn's Debian package from the checkout, runs its tests in the build (unless
# --nocheck: DEB_BUILD_OPTIONS=nocheck) and checks the result with lintian, which fails
# the script on any tag it does not have overridden. The package lands in build-deb/:
#     package.sh [--nocheck]
#     sudo apt-get install --no-remove ./build-deb/vorn_*_*.deb
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-debian.sh" package

options="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}"
[ "${1:-}" = "--nocheck" ] && options+=" nocheck"
# dpkg-buildpackage writes its results beside the source tree: a copy in a folder of our
# own, so that nothing lands beside the checkout.
stage="$(mktemp -d "${TMPDIR:-/tmp}/vorn-package-XXXXXX")"
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/vorn"
tar -C "$top" --exclude=./.git --exclude='./build' --exclude='./build-*' --exclude='./obj-*' -cf - . |
  tar -C "$stage/vorn" -xf -
start=$SECONDS
(cd "$stage/vorn" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc)
echo "package.sh: built in $((SECONDS - start)) s"
lintian --pedantic --info --fail-on error,warning,info,pedantic "$stage"/vorn_*.changes
out="$top/build-deb"
rm -rf "$out"
mkdir -p "$out"
cp "$stage"/vorn_* "$stage"/vorn-dbgsym_* "$out/"
echo "package.sh: lintian is clean; the package is $(ls "$out"/vorn_*.deb)"
