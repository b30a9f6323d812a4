#!/usr/bin/env bash
# Every test, stage after stage (`make test`). The run stops at the first stage that fails; either
# way it ends with one line per stage that ran and its wall time, so every log shows where the
# time went.
#   scripts/run-tests.sh [STAGE...]     (default: every stage, in this order)
set -euo pipefail
cd "$(dirname "$0")/.."

all_stages=(set-up build ctest vitest accessibility windows asan tsan fuzz)
stages=("${@:-${all_stages[@]}}")

declare -A target=(
  [set-up]=setup [build]=test-build [ctest]=test-ctest [vitest]=test-pages
  [accessibility]=test-a11y [windows]=test-windows [asan]=test-asan [tsan]=test-tsan
  [fuzz]=test-fuzz)

timings=()
started=$SECONDS
report() {
  local outcome=passed
  # A failed stage, or a run stopped before its last stage (a signal), is no pass.
  ((${#timings[@]} == ${#stages[@]})) || outcome=STOPPED
  [[ "${timings[*]}" != *FAILED* ]] || outcome=FAILED
  echo
  echo "make test: wall time by stage"
  printf '  %s\n' "${timings[@]}"
  printf '  %-14s %5d s  %s\n' total $((SECONDS - started)) "$outcome"
}
trap report EXIT

for stage in "${stages[@]}"; do
  [ -n "${target[$stage]:-}" ] || { echo "run-tests: no stage '$stage'" >&2; exit 2; }
  begun=$SECONDS
  outcome=ok
  make --no-print-directory "${target[$stage]}" || outcome=FAILED
  timings+=("$(printf '%-14s %5d s  %s' "$stage" $((SECONDS - begun)) "$outcome")")
  [ "$outcome" = ok ] || exit 1
done
