#!/usr/bin/env bash
# Runs a command on a private session bus of its own, which goes away with it.
set -euo pipefail

bus_dir=$(mktemp -d)
bus_info=$(dbus-daemon --session --address="unix:dir=$bus_dir" --fork --print-address=1 \
  --print-pid=1)
bus_address=$(sed -n 1p <<<"$bus_info")
bus_pid=$(sed -n 2p <<<"$bus_info")
trap 'kill "$bus_pid" 2>/dev/null || true; rm -rf "$bus_dir"' EXIT

export PYTHONDONTWRITEBYTECODE=1
DBUS_SESSION_BUS_ADDRESS="$bus_address" "$@"
