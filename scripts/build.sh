#!/usr/bin/env bash
# Configures and builds the project into build/ (or $SLINGSLICE_BUILD_DIR), as a Release build
# (or $SLINGSLICE_BUILD_TYPE, e.g. RelWithDebInfo for debug information).
# Extra arguments are passed to CMake's configure step (e.g. -DSLINGSLICE_SANITIZE=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SLINGSLICE_BUILD_DIR:-$root/build}
jobs=${SLINGSLICE_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${SLINGSLICE_BUILD_TYPE:-Release}" "$@" >/dev/null
cmake --build "$build" -j "$jobs"
