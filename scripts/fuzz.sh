#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, AddressSanitizer and UndefinedBehavior-
# Sanitizer) into build-fuzz/ and runs each target in turn, starting from its seed corpus
# (fuzz/corpus/<target>) and the faults kept so far (tests/fuzz_regressions/<target>).
#
#   scripts/fuzz.sh [--short] [--time SECONDS] [--runs N] [--build-dir DIR] [--no-build] [target...]
#
# Targets: prefs, table, template, namemap (default: all). Each runs 600 s (--time to change);
# --short runs each for 20 s, as the test command does; --runs N runs each for N inputs instead
# (with --time as well, whichever comes first). --build-dir uses another build folder
# (configured for fuzzing when it is not configured yet); --no-build runs the programs as built.
# New interesting inputs are kept in <build>/corpus/<target>/, faults in <build>/crashes/<target>/.
# Exits non-zero when a target found a fault; keep its input as a regression case (README).
# Environment: SLINGSLICE_JOBS (build jobs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
jobs=${SLINGSLICE_JOBS:-$(nproc)}
all_targets=(prefs table template namemap)

seconds=600
time_given=0
runs=0
targets=()
compile=1
while [ $# -gt 0 ]; do
  case "$1" in
    --short) seconds=20 ;;
    --time)
      [ $# -ge 2 ] || { echo "fuzz.sh: --time needs a number of seconds" >&2; exit 2; }
      seconds=$2
      time_given=1
      shift
      ;;
    --runs)
      [ $# -ge 2 ] || { echo "fuzz.sh: --runs needs a number of inputs" >&2; exit 2; }
      runs=$2
      shift
      ;;
    --build-dir)
      [ $# -ge 2 ] || { echo "fuzz.sh: --build-dir needs a folder" >&2; exit 2; }
      build=$(mkdir -p "$2" && cd "$2" && pwd)
      shift
      ;;
    --no-build) compile=0 ;;
    -h | --help)
      sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    -*) echo "fuzz.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *)
      if [[ ! " ${all_targets[*]} " == *" $1 "* ]]; then
        echo "fuzz.sh: no target named \"$1\" (targets: ${all_targets[*]})" >&2
        exit 2
      fi
      targets+=("$1")
      ;;
  esac
  shift
done
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "fuzz.sh: --time needs a whole number of seconds, not \"$seconds\"" >&2
  exit 2
fi
if ! [[ "$runs" =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: --runs needs a whole number of inputs, not \"$runs\"" >&2
  exit 2
fi
# How long each target runs: a time, a number of inputs, or both.
limit=(-max_total_time="$seconds")
if [ "$runs" -gt 0 ]; then
  limit=(-runs="$runs")
  [ "$time_given" = 1 ] && limit+=(-max_total_time="$seconds")
fi

for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (run scripts/install-deps.sh)" >&2; exit 2; }
done

# One run at a time per build folder (the test command and a long run may meet).
mkdir -p "$build"
exec 9>"$build/.fuzz.lock"
flock 9

targets_to_build=()
for t in "${targets[@]}"; do targets_to_build+=("fuzz_$t"); done
if [ "$compile" = 1 ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    # Asserts stay on (no NDEBUG): a broken assumption is a fault worth finding. -O1 with line
    # tables builds in half the time of -O2 -g and still gives reports with file and line.
    cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DSLINGSLICE_FUZZ=ON \
      -DSLINGSLICE_DESKTOP=OFF >/dev/null
  fi
  cmake --build "$build" -j "$jobs" --target "${targets_to_build[@]}" >"$build/fuzz-build.log" 2>&1 || {
    tail -n 40 "$build/fuzz-build.log" >&2
    echo "fuzz.sh: the build failed (whole log: $build/fuzz-build.log)" >&2
    exit 1
  }
fi
for t in "${targets_to_build[@]}"; do
  if [ ! -x "$build/$t" ]; then
    echo "fuzz.sh: $build/$t is missing (a build configured with -DSLINGSLICE_FUZZ=ON makes it)" >&2
    exit 1
  fi
done

# Longest input each target mutates: big enough for its seeds, small enough to stay fast.
declare -A max_len=([prefs]=4096 [table]=4096 [template]=16384 [namemap]=2048)
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
command -v llvm-symbolizer >/dev/null || export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14

failed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  seeds=()
  for d in "$root/fuzz/corpus/$t" "$root/tests/fuzz_regressions/$t"; do
    [ -d "$d" ] && seeds+=("$d")
  done
  dict=()
  [ -f "$root/fuzz/dict/$t.dict" ] && dict=(-dict="$root/fuzz/dict/$t.dict")
  if [ "$runs" -gt 0 ]; then echo "fuzz.sh: $t for $runs inputs"; else echo "fuzz.sh: $t for ${seconds} s"; fi
  log="$build/fuzz-$t.log"
  # New inputs go to the first folder (in the build); the seed folders are only read.
  if "$build/fuzz_$t" "$corpus" "${seeds[@]}" "${dict[@]}" "${limit[@]}" \
    -max_len="${max_len[$t]}" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$crashes/" >"$log" 2>&1; then
    executed=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "fuzz.sh: $t passed (${executed:-?} inputs run)"
  else
    failed+=("$t")
    echo "fuzz.sh: $t FOUND A FAULT; the report (from $log):" >&2
    grep -v '^#[0-9]' "$log" | tail -n 60 >&2
    echo "fuzz.sh: its input is in $crashes/" >&2
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: faults found by: ${failed[*]}" >&2
  exit 1
fi
