#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time.
#   fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [TARGET...]
# Each target starts from its committed seeds (fuzz/corpus/<target>) plus
# what earlier runs in BUILD_DIR found (BUILD_DIR/corpus/<target>). Any
# finding (crash, sanitizer report, leak, timeout, out of memory) fails the
# run; its input is left in BUILD_DIR/artifacts/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build directory}"
seconds="${2:?seconds per target}"
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(command_loop settings edit)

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

mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/fuzz_$target" "$work" "$here/corpus/$target" \
      -dict="$here/dict/$target.dict" \
      -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=4096 \
      -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
      >"$build/$target.log" 2>&1; then
    echo "fuzz: $target FAILED; log in $build/$target.log, input in $build/artifacts/" >&2
    tail -n 60 "$build/$target.log" >&2
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units|^Done' "$build/$target.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings in ${targets[*]}"
