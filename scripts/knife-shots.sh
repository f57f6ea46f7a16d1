#!/usr/bin/env bash
# Screenshots of each shop item's knife in the slingshot at the start of level 1, on a virtual
# display: one PNG per item and screen size, in the folder given (default build/knife-shots).
#
#   ./scripts/knife-shots.sh [OUT] [--items "0 1 2"] [--sizes "540x960 780x1688"] [--program FILE]
#
# Each run starts on fresh saved progress with the item chosen (--use-item), presses START and
# waits until the knife can be thrown; a headless run first finds that frame, the window run
# then stops 30 frames later and saves its last frame. Needs xvfb-run (scripts/install-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/knife-shots"
items="0 1 2 3 4 5 6 7"
sizes="540x960 780x1688"
program="$root/build/slingslice"
while [ $# -gt 0 ]; do
  case "$1" in
    --items) items=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) out=$1; shift ;;
  esac
done
[ -x "$program" ] || { echo "knife-shots: no program at $program (./scripts/build.sh)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "knife-shots: xvfb-run is missing (scripts/install-deps.sh)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/start.txt" <<'SCRIPT'
until state Main
until button Win_MainWindow/Root/btnStart
click Win_MainWindow/Root/btnStart
until ready
SCRIPT
{ cat "$work/start.txt"; echo "dump"; } > "$work/find.txt"
{ cat "$work/start.txt"; echo "wait 100000"; } > "$work/hold.txt"
for size in $sizes; do
  w=${size%x*}; h=${size#*x}
  # The frame at which the knife is ready is the same for every look (the flight does not change).
  ready=$("$program" --headless --size "$size" --data-dir "$work/find-$size" --script "$work/find.txt" |
          sed -n 's/.*"frame":\([0-9]*\).*/\1/p' | tail -1)
  [ -n "$ready" ] || { echo "knife-shots: the headless run at $size never got the knife ready" >&2; exit 1; }
  for item in $items; do
    file="$out/knife$item-$size.png"
    rm -rf "$work/data"
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$program" --size "$size" \
      --data-dir "$work/data" --use-item "$item" --script "$work/hold.txt" \
      --frames $((ready + 30)) --screenshot "$file" >"$work/run.log" 2>&1 ||
      { cat "$work/run.log" >&2; echo "knife-shots: the run for item $item at $size failed" >&2; exit 1; }
    echo "$file"
  done
done
