#!/usr/bin/env bash
# The web build's test: installs the browser test's needs (install-browser-deps.sh), builds the
# page (build-web.sh), checks the harness (its own unit checks, then its steps against a small
# stand-in page), and runs the browser test (tests/web/run.mjs): headless chromium on a
# phone-sized touch screen plays level 1 of the page and reloads it. Screenshots and the
# page's console: build-web/test-shots/.
# The throws come from the desktop program's autoplayer: $SLINGSLICE_DESKTOP, else
# build/slingslice (scripts/build.sh makes it).
# Usage: test-web.sh [--no-build] [extra arguments for run.mjs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SLINGSLICE_WEB_BUILD_DIR:-$root/build-web}
export SLINGSLICE_WEB_BUILD_DIR="$build"
export SLINGSLICE_DESKTOP=${SLINGSLICE_DESKTOP:-${SLINGSLICE_BUILD_DIR:-$root/build}/slingslice}
now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

do_build=1
if [ "${1:-}" = --no-build ]; then
  do_build=0
  shift
fi

"$root/scripts/install-browser-deps.sh"
if [ $do_build = 1 ]; then
  "$root/scripts/build-web.sh"
fi
t0=$(now)
node --test "$root/tests/web/harness.test.mjs"
node "$root/tests/web/run.mjs" --self-test
t1=$(now)
node "$root/tests/web/run.mjs" "$@"
echo "test-web: harness checks $(secs "$t0" "$t1") s, browser test $(secs "$t1" "$(now)") s"
