#!/usr/bin/env bash
# How long the proof takes, against its budgets: `make test` in a fresh clone of this commit with
# a cold compiler cache, then in a second fresh clone with the cache the first one filled, then
# `make check` in that clone after touching one source file. Prints each run's stage lines and
# the three figures beside their budgets; exits 1 when one is missed. Takes the better part of
# an hour on two cores: run it on a quiet machine.
#   bench/proof_time/proof_time.sh [COMMIT]   (default: HEAD)
set -uo pipefail
cd "$(dirname "$0")/../.."
commit=$(git rev-parse "${1:-HEAD}")
work=$(mktemp -d -t vantrel-proof-XXXXXX)
trap 'rm -rf "$work"' EXIT
# A cache of its own: cold at first, whatever the machine's cache holds.
export CCACHE_DIR=$work/ccache

COLD_BUDGET=$((25 * 60)) WARM_BUDGET=$((10 * 60)) CHECK_BUDGET=$((2 * 60))
missed=0

clone() {
  git clone -q --no-hardlinks . "$work/$1" && git -C "$work/$1" checkout -q "$commit"
}

# Runs a command in a clone, keeps its log, prints its stage lines; the wall time in `took`.
timed() {
  local name=$1 folder=$2
  shift 2
  local begun=$SECONDS
  (cd "$work/$folder" && "$@") >"$work/$name.log" 2>&1
  local status=$?
  took=$((SECONDS - begun))
  echo "=== $name: exit $status, $took s (log: kept in $work/$name.log until this script ends)"
  sed -n '/^make test: wall time by stage/,$p' "$work/$name.log"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/$name.log"
    missed=1
  fi
}

verdict() {
  local name=$1 seconds=$2 budget=$3
  local mark=met
  ((seconds <= budget)) || { mark=MISSED; missed=1; }
  printf '%-36s %5d s   budget %5d s   %s\n' "$name" "$seconds" "$budget" "$mark"
}

clone cold && timed "fresh clone, cold cache" cold make test
cold=$took
clone warm && timed "fresh clone, warm cache" warm make test
warm=$took
touch "$work/warm/src/core/records.cpp"
timed "make check, one source touched" warm make check
check=$took

echo
verdict "fresh clone, cold cache" "$cold" "$COLD_BUDGET"
verdict "fresh clone, warm cache" "$warm" "$WARM_BUDGET"
verdict "make check, one source touched" "$check" "$CHECK_BUDGET"
exit "$missed"
