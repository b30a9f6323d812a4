#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a fixed time each, starting from its seed
# corpus in tests/fuzz/corpus/, and tells how many inputs each tried per second. The targets run
# side by side, as many at once as there are cores (JOBS overrides): each still gets its whole
# time on a core of its own, and the stage takes a fraction of the wall time.
#   scripts/run-fuzzers.sh BUILD_FOLDER SECONDS
# What a run finds new goes to BUILD_FOLDER/corpus/<target>, an input that breaks a target to
# BUILD_FOLDER/artifacts/; the seed corpora are only read.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
jobs=${JOBS:-$(nproc)}
seeds=tests/fuzz/corpus
mkdir -p "$build/artifacts"

# One target's run; its verdict goes to its own file, read once every run has ended.
fuzz_one() {
  local target=$1 name
  name=$(basename "$target")
  mkdir -p "$build/corpus/$name"
  local options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
                 -artifact_prefix="$build/artifacts/$name-")
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
  local log="$build/$name.log"
  if "$target" "${options[@]}" "$build/corpus/$name" "$seeds/$name" >"$log" 2>&1; then
    echo passed >"$build/$name.verdict"
  else
    echo failed >"$build/$name.verdict"
  fi
}

targets=("$build"/fuzzers/*)
running=0
for target in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

failed=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  log="$build/$name.log"
  if [ "$(cat "$build/$name.verdict" 2>/dev/null)" = passed ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    took=${took:-$seconds}
    ((took > 0)) || took=1
    echo "fuzz: $name: $runs inputs in $took s, $((runs / took)) per second"
  else
    echo "fuzz: $name FAILED; its log follows" >&2
    tail -n 60 "$log" >&2
    failed+=("$name")
  fi
  rm -f "$build/$name.verdict"
done
if ((${#failed[@]})); then
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}" >&2
  exit 1
fi
