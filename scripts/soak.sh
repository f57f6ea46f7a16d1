#!/usr/bin/env bash
# Soak: the autoplayer plays many levels in one run of the program built with AddressSanitizer
# and UndefinedBehaviorSanitizer, and the run must show no sanitizer report, no error in the
# log, no leak at exit, and flat resident memory (printed every --every levels).
#
#   scripts/soak.sh                      500 levels, memory every 50, in build-asan/ (built first)
#   scripts/soak.sh --levels 20 --every 5 --program build/slingslice   a short one, any build
#
# Options: --levels N, --every M, --program FILE (play with this program as it is; nothing is
# built), --build DIR (the sanitizer build to use or make; default build-asan, as the test
# command), --growth KB (the most the resident memory may grow from the first print after the
# warm-up to the last; default 8192), --quick (the autoplayer's quick search, `--search quick`:
# a coarser grid of candidate throws, for the short soak of the test command).
# "Flat": the first print made once the three level layouts have each been played is the base;
# no later print may exceed it by more than the allowed growth. Exit code 0 when everything held,
# 1 otherwise (the reason is printed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
levels=500
every=50
program=""
build=${SLINGSLICE_ASAN_BUILD_DIR:-$root/build-asan}
growth=8192
search=full
while [ $# -gt 0 ]; do
  case "$1" in
    --levels) levels=$2; shift 2 ;;
    --every) every=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --growth) growth=$2; shift 2 ;;
    --quick) search=quick; shift ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ -z "$program" ]; then
  # The same configuration as the test command's sanitizer build (scripts/test.sh).
  SLINGSLICE_BUILD_DIR="$build" SLINGSLICE_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSLINGSLICE_SANITIZE=ON -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" >/dev/null
  program="$build/slingslice"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/slingslice-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Any report fails the run (reports go to files here, which are checked below). A small
# quarantine keeps the resident memory a measure of the game's own (the default holds on to
# 256 MB of freed blocks). These come after any options given, so they hold.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:quarantine_size_mb=16:halt_on_error=1:log_path=$work/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1:log_path=$work/ubsan"
if [ -f "$root/scripts/lsan-suppressions.txt" ] && [ -z "${LSAN_OPTIONS:-}" ]; then
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt"
fi

echo "soak: $levels levels with $program (memory every $every levels)"
start=$(date +%s)
set +e
"$program" --headless --autoplay "$levels" --report json --memory-every "$every" --search "$search" --data-dir "$work/data" \
  >"$work/levels.jsonl" 2>"$work/stderr.txt"
rc=$?
set -e
secs=$(( $(date +%s) - start ))

fail=0
grep '^memory after' "$work/stderr.txt" || true
played=$(grep -c '"result"' "$work/levels.jsonl" || true)
won=$(grep -c '"result":"win"' "$work/levels.jsonl" || true)
echo "soak: $played levels played ($won won) in $secs s, exit code $rc"
if [ "$rc" != 0 ]; then echo "soak: FAILED: the program ended with code $rc"; fail=1; fi
if [ "$played" != "$levels" ]; then echo "soak: FAILED: $played of $levels levels reported"; fail=1; fi
if grep -q '^\[ERROR\]' "$work/stderr.txt"; then
  echo "soak: FAILED: errors in the log:"; grep '^\[ERROR\]' "$work/stderr.txt" | head -20; fail=1
fi
if grep -q 'played out differently' "$work/stderr.txt"; then
  echo "soak: FAILED: remembered throws did not replay:"; grep 'played out differently' "$work/stderr.txt"; fail=1
fi
for f in "$work"/asan* "$work"/ubsan*; do
  [ -e "$f" ] || continue
  echo "soak: FAILED: sanitizer report $(basename "$f"):"; head -40 "$f"; fail=1
done
if grep -qE 'runtime error|AddressSanitizer|LeakSanitizer' "$work/stderr.txt"; then
  echo "soak: FAILED: sanitizer report:"; grep -E -A20 'runtime error|AddressSanitizer|LeakSanitizer' "$work/stderr.txt" | head -40
  fail=1
fi
# Resident memory: the first print once each layout has been played is the base.
awk -v growth="$growth" '
  /^memory after/ { n = $3; kb = $6 * 1024; if (n >= 3 && base == "") { base = kb; at = n } last = kb; lastAt = n;
                    if (base != "" && kb > peak) peak = kb }
  END {
    if (base == "") { print "soak: (too few memory prints to judge the memory)"; exit 0 }
    printf "soak: resident memory %.1f MB after %d levels, %.1f MB after %d (at most %.1f MB between)\n",
           base / 1024, at, last / 1024, lastAt, peak / 1024
    if (peak - base > growth) { printf "soak: FAILED: resident memory grew by %.1f MB\n", (peak - base) / 1024; exit 1 }
  }' "$work/stderr.txt" || fail=1
if [ "$fail" = 0 ]; then echo "soak: clean"; else cp "$work/stderr.txt" "${TMPDIR:-/tmp}/slingslice-soak-stderr.txt";
  echo "soak: the program's standard error is in ${TMPDIR:-/tmp}/slingslice-soak-stderr.txt"; fi
exit "$fail"
