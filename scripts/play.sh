#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the program
# (see `build/slingslice --help`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${SLINGSLICE_BUILD_DIR:-$root/build}/slingslice" "$@"
