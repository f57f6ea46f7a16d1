#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, integration and smoke tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SLINGSLICE_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "${SLINGSLICE_JOBS:-$(nproc)}" "$@"
