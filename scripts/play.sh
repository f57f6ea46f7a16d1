#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the program
# (see `build/slingslice --help`).
# Without a display (no X11 or Wayland), and without arguments, it shows the game headless
# instead: the autoplayer plays three levels from the saved progress and prints each result.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
program="${SLINGSLICE_BUILD_DIR:-$root/build}/slingslice"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: there is no display here, so the game plays itself headless as a demonstration:"
  echo "play.sh: the autoplayer plays 3 levels from the saved progress, choosing each throw by trying"
  echo "play.sh: it ahead, and prints one line per level. (On a desktop this command opens the game's"
  echo "play.sh: window; \`$program --help\` lists the options.)"
  exec "$program" --headless --autoplay 3
fi
exec "$program" "$@"
