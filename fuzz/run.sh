#!/usr/bin/env bash
# Builds the fuzz targets and runs them side by side for a bounded time.
#   fuzz/run.sh [-w WORKERS] BUILD_DIR SECONDS_PER_TARGET [TARGET...]
#   fuzz/run.sh -m BUILD_DIR [TARGET...]
# All targets run at the same time, each with WORKERS processes (default 1). Each starts from its committed
# seeds (fuzz/corpus/<target>) plus what earlier runs in BUILD_DIR found
# (BUILD_DIR/corpus/<target>). Any finding (crash, sanitizer report, leak,
# timeout, out of memory) fails the run; its input is left in
# BUILD_DIR/artifacts/.
# With -m, the committed seeds are merged afresh with the inputs found in
# BUILD_DIR: the hand-written (named) seeds stay, and of the others and the
# found inputs only those that cover an edge the inputs kept before them do
# not are kept (hit counts are left out, which keeps the seeds small).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
workers=1
merge=0
while getopts "w:m" option; do
  case "$option" in
    w) workers="$OPTARG" ;;
    m) merge=1 ;;
    *) echo "usage: $0 [-w WORKERS] BUILD_DIR SECONDS [TARGET...] | $0 -m BUILD_DIR [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="${1:?build directory}"
shift
mkdir -p "$build"
build="$(cd "$build" && pwd)"
if [ "$merge" -eq 0 ]; then
  seconds="${1:?seconds per target}"
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(command_loop settings edit uci)

compiler="${CLANGXX:-}"
if [ -z "$compiler" ]; then
  for candidate in clang++ clang++-14; do
    if command -v "$candidate" >/dev/null 2>&1; then compiler="$(command -v "$candidate")"; break; fi
  done
fi
[ -n "$compiler" ] || { echo "fuzz: clang++ not found" >&2; exit 1; }

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

# At entropic's default threshold (255) its rare-feature bookkeeping takes a
# quarter of every run of these targets; at 32, a tenth.
common=(-max_len=4096 -timeout=20 -rss_limit_mb=2560 -entropic_feature_frequency_threshold=32)

if [ "$merge" -eq 1 ]; then
  for target in "${targets[@]}"; do
    seeds="$here/corpus/$target"
    before=$(ls "$seeds" | wc -l)
    # The hand-written seeds (named, not hashed) stay; the others and what
    # the runs found are merged after them into a fresh set.
    fresh="$build/merge/$target"
    old="$build/merge/$target-old"
    rm -rf "$fresh" "$old"
    mkdir -p "$fresh" "$old" "$build/corpus/$target"
    for seed in "$seeds"/*; do
      if [[ "$(basename "$seed")" =~ ^[0-9a-f]{40}$ ]]; then cp "$seed" "$old/"; else cp "$seed" "$fresh/"; fi
    done
    "$build/fuzz_$target" -merge=1 -use_counters=0 "${common[@]}" "$fresh" "$old" "$build/corpus/$target" \
      >"$build/$target-merge.log" 2>&1 || { tail -n 20 "$build/$target-merge.log" >&2; exit 1; }
    find "$seeds" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
    cp "$fresh"/* "$seeds/"
    echo "fuzz: $target: $before seeds, $(ls "$seeds" | wc -l) after the merge"
  done
  exit 0
fi

# One target's run. With several workers they share the corpus directory
# (libFuzzer's jobs mode, each worker's log in BUILD_DIR/<target>-logs/);
# BUILD_DIR/<target>.log holds the driver's log.
run_target() {
  local target="$1"
  local work="$build/corpus/$target"
  local logs="$build/$target-logs"
  mkdir -p "$work" "$logs"
  rm -f "$logs"/fuzz-*.log
  : >"$logs/started"
  local status=0
  (cd "$logs" && "$build/fuzz_$target" "$work" "$here/corpus/$target" \
    -dict="$here/dict/$target.dict" -max_total_time="$seconds" "${common[@]}" \
    -jobs="$workers" -workers="$workers" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-") >"$build/$target.log" 2>&1 || status=$?
  # A worker's finding ends that worker only: an input it left in the
  # artifacts during this run fails the run all the same.
  [ "$status" -eq 0 ] && [ -z "$(find "$build/artifacts" -name "$target-*" -newer "$logs/started")" ]
}

# Executions summed over the workers, coverage of the best one (cov: edges,
# ft: features).
summary() {
  local logs="$build/$1-logs"
  local runs
  runs=$(grep -h '^stat::number_of_executed_units' "$logs"/fuzz-*.log | awk '{s += $2} END {print s + 0}')
  echo "$runs executions, $(grep -h -E '^#[0-9]+.*(DONE|cov:)' "$logs"/fuzz-*.log | \
    sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/cov \1 ft \2 corpus \3/' | sort -t' ' -k2,2n | tail -n 1)"
}

mkdir -p "$build/artifacts"
echo "fuzz: ${targets[*]} for ${seconds}s each, side by side, $workers worker(s) each"
declare -A pids
for target in "${targets[@]}"; do
  run_target "$target" &
  pids[$target]=$!
done

failed=()
for target in "${targets[@]}"; do
  if ! wait "${pids[$target]}"; then
    echo "fuzz: $target FAILED; logs in $build/$target-logs/, input in $build/artifacts/" >&2
    tail -n 60 "$build/$target-logs"/fuzz-*.log >&2
    failed+=("$target")
  else
    echo "fuzz: $target: $(summary "$target")"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings in ${targets[*]}"
