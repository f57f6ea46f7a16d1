#!/usr/bin/env bash
# Checks that the layers include only downwards: engine/ nothing of game/, tooling/ or app/;
# game/ nothing of tooling/ or app/, nor SDL, OpenGL, Bullet or emscripten headers; tooling/
# nothing of app/. Prints each include that breaks the rule and exits 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# The game's own headers are included by their path below game/ ("play/level/LevelMgr.h"): an
# engine file naming one of its folders reaches into the game as much as "game/..." does.
game_dirs=$(find game -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | paste -sd '|')
platform='<(SDL|GL/|GLES|btBullet|Bullet|LinearMath/|BulletCollision/|BulletDynamics/|emscripten)|"engine/(platform/(sdl|web)|render/gl)/'
bad=0
check() {  # folder, forbidden include pattern (extended regex), what it may not include
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*($2)" "$1" || true)
  if [ -n "$hits" ]; then
    printf '%s\n' "$hits" | sed "s|\$|   ($1/ may not include $3)|" >&2
    bad=1
  fi
}
check engine "\"(game|tooling|app)/|\"($game_dirs)/" "the game, the tools layer or the program"
check game "\"(tooling|app)/" "the tools layer or the program"
check game "$platform" "SDL, OpenGL, Bullet or the web platform"
check tooling "\"app/" "the program"
if [ $bad = 1 ]; then
  echo "check-layers: an include goes against the layers (engine < game < tooling < app)" >&2
  exit 1
fi
echo "check-layers: engine, game and tooling include downwards only"
