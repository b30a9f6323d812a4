#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1920x1080, 24 bits) and in a home of its own,
# so that end-to-end tests can run side by side: Xvfb picks a free display number itself and
# tells it on a pipe (-displayfd), where `xvfb-run -a` let two tests started together pick the
# same one; and no two runs of the application share the page engine's storage under $HOME.
#   tools/e2e/on_own_display.sh COMMAND [ARG...]
set -uo pipefail

home=$(mktemp -d -t vantrel-home-XXXXXX)
server_log=$home/xvfb.log
exec {told}< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -noreset -nolisten tcp \
                 2>"$server_log")
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$home"' EXIT

if ! read -r -t 60 -u "$told" display; then
  echo "on_own_display: Xvfb did not start" >&2
  cat "$server_log" >&2
  exit 1
fi
DISPLAY=:$display HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
  XDG_CACHE_HOME=$home/.cache "$@"
