#!/usr/bin/env bash
# Every benchmark: the native ones ten times each (the aggregates, median among them), then the
# page's weight and its work per sample in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
for bench in "$build"/bench/*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  "$bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
done
scripts/setup.sh screenshots
node bench/page/measure.mjs
