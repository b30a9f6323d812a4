#!/usr/bin/env bash
# Runs a command against the simulated BlueZ on a private bus, and cleans up after it:
#   tools/bluez_sim/with-simulated-bluez.sh CONFIG.json COMMAND [ARGUMENTS...]
# The command finds the bus in DBUS_SYSTEM_BUS_ADDRESS; the simulator's control client works
# there too (tools/bluez_sim/simctl.py drop-link C0:FF:EE:00:00:01).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
config="$1"
shift

bus_dir="$(mktemp -d -t vantrel-bluez-XXXXXX)"
read -r -d '' address pid < <(dbus-daemon --session --address="unix:dir=$bus_dir" --fork \
  --print-address=1 --print-pid=1 && printf '\0') || true
simulator=""
# The simulator leaves the bus before the bus ends, as a service leaves a real one.
cleanup() {
  if [ -n "$simulator" ]; then
    kill "$simulator" 2>/dev/null || true
    wait "$simulator" 2>/dev/null || true
  fi
  kill "$pid" 2>/dev/null || true
  rm -rf "$bus_dir"
}
trap cleanup EXIT

export DBUS_SYSTEM_BUS_ADDRESS="$address"
/usr/bin/python3 "$here/bluez_sim.py" --config "$config" &
simulator=$!
/usr/bin/python3 "$here/simctl.py" wait-ready 10
"$@"
