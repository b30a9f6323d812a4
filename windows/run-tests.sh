#!/usr/bin/env bash
# Runs the unit tests of a `make windows-core` build as Windows programs under Wine, through
# CTest as on Linux: headless (no display), quiet (WINEDEBUG=-all), in a Wine prefix inside the
# build folder. Usage: windows/run-tests.sh BUILD_FOLDER [CTEST OPTIONS...]
set -euo pipefail
build=$(realpath "${1:?usage: windows/run-tests.sh BUILD_FOLDER [CTEST OPTIONS...]}")
shift
wine_server=/usr/lib/wine/wineserver64

export WINEPREFIX=$build/wine-prefix WINEARCH=win64 WINEDEBUG=-all
# Nothing here opens a window; without a display Wine also skips its offer to install Mono and
# Gecko, which the overrides below decline in any case.
unset DISPLAY WAYLAND_DISPLAY
export WINEDLLOVERRIDES="mscoree,mshtml="
# Brotli's DLLs, from the build's Windows prefix; Wine sees the host's files as drive Z:.
export WINEPATH="Z:${build//\//\\}\\prefix\\bin"

# A new prefix takes Wine some 20 seconds to fill; later runs reuse it.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  /usr/lib/wine/wine64 wineboot --init >"$build/wineboot.log" 2>&1 ||
    { cat "$build/wineboot.log" >&2; exit 1; }
fi
# One Wine server for the whole run, ended with it: by itself the server quits a few seconds
# after its last program, and a test starting at that moment loses its connection.
"$wine_server" -k 2>/dev/null || true
"$wine_server" -p
trap '"$wine_server" -k 2>/dev/null || true' EXIT
# The first program of a Wine session starts its services, which inherit that program's output
# and outlive it: CTest would wait on them until its time limit. They start here instead.
/usr/lib/wine/wine64 wineboot >>"$build/wineboot.log" 2>&1 </dev/null ||
  { cat "$build/wineboot.log" >&2; exit 1; }

cd "$build/core"
# Wine now and then fails to start a test's process (it ends in 0.01 s without a line of the
# test's own, a different test each time): such a test runs once more; one that fails twice
# fails the stage.
ctest --output-on-failure -L unit --repeat until-pass:2 "$@"
