#!/usr/bin/env bash
# The progress loop end to end, from a fresh save: the script progress_loop.txt (START, level 1
# won, the win view's gold and wallet, HOME, the wallet on the menu, the shop's 75/300 on item 2,
# a refused unlock and its reason, item 1 unlocked and chosen, START again) checks what the
# windows show with its own "expect text" lines; afterwards the state it dumped in the next level
# must name item 1 as the item in use (and the knife must show its look), with the wallet, score, best score and counters of one won
# level of 75 gold.
#   progress_loop.sh PROGRAM ASSETS SCRIPT
set -euo pipefail
program=$1
assets=$2
script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/slingslice-progress-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$program" --headless --assets "$assets" --data-dir "$work/data" --script "$script" 2>"$work/log.txt" >/dev/null || {
  echo "the script failed:"; grep -v '^\[INFO\]' "$work/log.txt" | tail -20; exit 1; }
state=$(tr -d ' \n' <"$work/next_level.json")
for want in '"state":"Battle"' '"LogLevel":2' '"item_in_use":1' '"look":1' '"wallet":75' '"score":75' '"best_score":75' \
  '"experience":75' '"GameTimes":1' '"ReliveTimes":0'; do
  case "$state" in
    *"$want"*) ;;
    *) echo "the next level's state lacks $want:"; echo "$state" | head -c 2000; echo; exit 1 ;;
  esac
done
echo "progress loop: every expect text held; the next level plays item 1 with 75 gold in the wallet"
