#!/usr/bin/env bash
# Screenshots of level 1 at 540x960 in a real window under Xvfb: the main window, the aiming view
# (knife pulled back, dots shown), a knife in flight, a flight off a side wall, the target with
# the last throw in it, and the game-over window. The autoplayer plays the level once headless and
# records its throws; each picture is that recording replayed in the window up to a frame counted
# from those throws.
# Usage: scripts/screenshots.sh [OUTDIR] (default build/shots); SLINGSLICE_PROGRAM=FILE for another
# program. Needs xvfb-run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/build/shots}"
program="${SLINGSLICE_PROGRAM:-$here/build/slingslice}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$program" --headless --autoplay 1 --search quick --assets "$here/assets" --data-dir "$work/plan" \
    --record "$work/plan.txt" >/dev/null 2>&1
mapfile -t ups < <(awk '$3 == "up" { print $2 }' "$work/plan.txt" | uniq)
mapfile -t downs < <(awk '$3 == "down" { print $2 }' "$work/plan.txt")
click="$(awk '$3 == "click" { print $2; exit }' "$work/plan.txt")"
end="$(awk '$1 == "at" { n = $2 } END { print n }' "$work/plan.txt")"
if [ "${#ups[@]}" -lt 2 ] || [ -z "$click" ]; then
    echo "screenshots.sh: the autoplayer's run has no throws to show" >&2
    exit 1
fi
# A sideways pull (its release is not straight up the screen) shows a bounce off a wall.
side="$(awk '$3 == "up" && $4 != "270" { print $2; exit }' "$work/plan.txt")"

shot() {  # NAME FRAMES
    rm -rf "$work/data"
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 540x960x24" "$program" --assets "$here/assets" \
        --data-dir "$work/data" --size 540x960 --script "$work/plan.txt" --frames "$2" \
        --screenshot "$out/$1.png" >/dev/null 2>&1 || { echo "screenshots.sh: $1 failed" >&2; return 1; }
    echo "$out/$1.png (frame $2)"
}
shot main $((click - 1))
shot aiming $((ups[0] - 2))
shot flight $((ups[0] + 24))
[ -n "$side" ] && shot bounce $((side + 30))
shot target $((ups[${#ups[@]} - 1] + 40))
shot gameover $((end - 1))
