#!/usr/bin/env bash
# Every benchmark, each run to its end whatever the others gave: the native ones ten times each
# (the aggregates, median among them); the page's weight and its work per sample in headless
# Chromium; then those that drive the real executable against the simulated BlueZ, each on a
# virtual display of its own. Each prints its figures beside their budgets; at the end a summary
# gives every benchmark's exit status, and this script's status is 1 when any of them failed.
#
#   scripts/run-benchmarks.sh BUILD
#
# BUILD is a build with automation whose "benchmarks" and "vantrel-desktop" targets are built.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1
app=$build/vantrel-desktop
python=/usr/bin/python3

names=()
statuses=()
run() {
  local name=$1
  shift
  printf '\n=== %s\n' "$name"
  "$@"
  statuses+=($?)
  names+=("$name")
}

on_display() {
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
}

for bench in "$build"/bench/*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  run "native: $(basename "$bench")" \
    "$bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
done
scripts/setup.sh
run "page weight and work per sample" node bench/page/measure.mjs
run "motion's CPU, live and scanning" on_display "$python" bench/page/animation_cpu.py --app "$app"
run "crowded rooms" on_display "$python" bench/crowded_room/crowded_room.py --app "$app"
run "sensor to screen" on_display "$python" bench/sensor_to_screen/sensor_to_screen.py --app "$app"
run "live feed: 200 clients at 20 Hz" on_display "$python" bench/feed/feed_clients.py --app "$app"
run "live feed's HTTP libraries compared" "$python" bench/feed_libraries/feed_libraries.py \
  --build "$build"
run "idle CPU" on_display "$python" bench/idle/idle_cpu.py --app "$app"
run "start-up and memory against the floor" on_display "$python" bench/startup/startup.py \
  --app "$app" --floor "$build/bench/startup/three_views_floor" \
  --first-map "$build/bench/startup/first_map"

printf '\n=== summary\n'
failed=0
for i in "${!names[@]}"; do
  if [ "${statuses[i]}" -eq 0 ]; then
    verdict="ok"
  else
    verdict="FAILED (exit ${statuses[i]})"
    failed=1
  fi
  printf '  %-44s %s\n' "${names[i]}" "$verdict"
done
exit "$failed"
