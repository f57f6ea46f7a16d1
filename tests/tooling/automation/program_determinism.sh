#!/usr/bin/env bash
# The program end to end: the autoplayer plays one level and writes down what it did
# (--record); the recording is played twice by --script; all three runs end in the same state
# (--state-out: the same frame and the same state hash).
#   program_determinism.sh PROGRAM ASSETS
set -euo pipefail
program=$1
assets=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/slingslice-determinism-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$program" --headless --assets "$assets" --data-dir "$work/d0" --autoplay 1 --report json \
  --record "$work/plan.txt" --state-out "$work/s0.json" >"$work/report.json" 2>"$work/e0.txt" || {
  echo "the autoplayer run failed:"; tail -20 "$work/e0.txt"; exit 1; }
grep -q '"result":"win"' "$work/report.json" || { echo "level 1 was not won:"; cat "$work/report.json"; exit 1; }
for run in 1 2; do
  "$program" --headless --assets "$assets" --data-dir "$work/d$run" --script "$work/plan.txt" \
    --state-out "$work/s$run.json" 2>"$work/e$run.txt" >/dev/null || {
    echo "replay $run failed:"; tail -20 "$work/e$run.txt"; exit 1; }
done
key() { grep -E '"(hash|frame|state|LogLevel)"' "$1" | tr -d ' \n'; }
k0=$(key "$work/s0.json"); k1=$(key "$work/s1.json"); k2=$(key "$work/s2.json")
echo "autoplayer: $k0"
echo "replay 1:   $k1"
echo "replay 2:   $k2"
if [ "$k0" != "$k1" ] || [ "$k1" != "$k2" ]; then echo "the runs ended in different states"; exit 1; fi
echo "the same state after $(grep -c '' "$work/plan.txt") lines of recording"
