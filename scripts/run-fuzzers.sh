#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a fixed time each, starting from its seed
# corpus in tests/fuzz/corpus/, and tells how many inputs each tried per second.
#   scripts/run-fuzzers.sh BUILD_FOLDER SECONDS
# What a run finds new goes to BUILD_FOLDER/corpus/<target>, an input that breaks a target to
# BUILD_FOLDER/artifacts/; the seed corpora are only read.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
seeds=tests/fuzz/corpus
mkdir -p "$build/artifacts"

failed=()
for target in "$build"/fuzzers/*; do
  name=$(basename "$target")
  mkdir -p "$build/corpus/$name"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
           -artifact_prefix="$build/artifacts/$name-")
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
  log="$build/$name.log"
  if "$target" "${options[@]}" "$build/corpus/$name" "$seeds/$name" >"$log" 2>&1; then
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
done
if ((${#failed[@]})); then
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}" >&2
  exit 1
fi
