#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, integration and smoke tests); then
# builds the suite again with AddressSanitizer and UndefinedBehaviorSanitizer (clang, build-asan/)
# together with the fuzz programs, and runs it there, with the short fuzz runs (fuzz_short).
# SLINGSLICE_SKIP_ASAN=1 skips that second part. Extra arguments go to both ctest runs.
# Between the two, the web build and its browser test (scripts/test-web.sh; SLINGSLICE_SKIP_WEB=1
# skips them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SLINGSLICE_BUILD_DIR:-$root/build}
jobs=${SLINGSLICE_JOBS:-$(nproc)}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j "$jobs" "$@")

# The web page in headless chromium (scripts/test-web.sh builds it first); SLINGSLICE_SKIP_WEB=1
# skips it.
if [ "${SLINGSLICE_SKIP_WEB:-0}" = 1 ]; then
  echo "test.sh: web build and browser test skipped (SLINGSLICE_SKIP_WEB=1)"
elif ! SLINGSLICE_DESKTOP="$build/slingslice" "$root/scripts/test-web.sh"; then
  echo "test.sh: FAILED: the web build or its browser test (scripts/test-web.sh; screenshots in build-web/test-shots/)" >&2
  exit 1
fi

if [ "${SLINGSLICE_SKIP_ASAN:-0}" = 1 ]; then
  echo "test.sh: sanitizer run skipped (SLINGSLICE_SKIP_ASAN=1)"
  exit 0
fi
asan=${SLINGSLICE_ASAN_BUILD_DIR:-$root/build-asan}
echo "test.sh: the suite again with AddressSanitizer and UndefinedBehaviorSanitizer in $asan"
# clang builds this configuration in about a third of gcc's time; -O1 with line tables is enough
# for sanitizer reports with file and line. Asserts stay on. The fuzz programs come with it, so
# that the code is built once for both. The kill harness records its script with the normal build
# (the autoplayer's search is many times slower with the sanitizers), then kills the sanitizer one.
SLINGSLICE_BUILD_DIR="$asan" SLINGSLICE_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSLINGSLICE_SANITIZE=ON -DSLINGSLICE_FUZZ=ON -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DSLINGSLICE_RECORD_PROGRAM="$build/slingslice"
# Any report fails its test: UBSan stops at the first one instead of going on.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The system's own leaks (SDL, D-Bus, GL and the Mesa driver) are not ours to report. SDL unloads
# the GL libraries and the driver before the leak check, which then cannot tell whose blocks
# they were; loading them up front keeps them in memory, so the suppressions can name them.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}
arch=$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
preload=()
for lib in libEGL.so.1 libEGL_mesa.so.0 libGL.so.1 libGLX_mesa.so.0 dri/swrast_dri.so libdbus-1.so.3; do
  [ -e "/usr/lib/$arch/$lib" ] && preload+=("/usr/lib/$arch/$lib")
done
if [ ${#preload[@]} -gt 0 ]; then
  export LD_PRELOAD
  LD_PRELOAD=$(IFS=:; echo "${preload[*]}")
fi
(cd "$asan" && ctest --output-on-failure -j "$jobs" "$@")
