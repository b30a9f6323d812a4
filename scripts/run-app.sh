#!/usr/bin/env bash
# Starts the application on the current display, or on a virtual one when there is none.
set -euo pipefail
app=$1
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$app"
fi
echo "run: no display found; starting the application on a virtual display (xvfb-run)" >&2
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" dbus-run-session -- "$app"
