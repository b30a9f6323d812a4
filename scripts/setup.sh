#!/usr/bin/env bash
# Installs what building, running and testing need on a Debian 12 machine: Debian packages
# (only when one is missing) and the page's npm packages from the committed lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config ninja-build
  # Every build flavour compiles through it: a fresh clone reuses what an earlier one compiled.
  ccache
  libgtk-3-dev libwayland-dev libwebkit2gtk-4.1-dev libasio-dev libsdbus-c++-dev libsystemd-dev
  nlohmann-json3-dev libbrotli-dev brotli libgtest-dev libgmock-dev libbenchmark-dev
  # The OSC output's library, and a receiver its tests listen with.
  liblo-dev liblo-tools
  # The live feed's HTTP, event-stream and WebSocket server, and a WebSocket client its tests
  # read it with.
  libsoup-3.0-dev python3-websocket
  # The other HTTP libraries the feed's benchmark compares libsoup with (Beast is header-only in
  # Boost).
  libmicrohttpd-dev libboost-dev
  # The session record's database, and its command line for looking into it by hand.
  libsqlite3-dev sqlite3
  xvfb xauth dbus dbus-x11 webkit2gtk-driver imagemagick x11-utils xdotool openbox procps
  # GNOME's compositor, headless, with the XWayland it starts: the desktop tests on Wayland.
  mutter xwayland wmctrl
  # KDE's compositor, headless, the same way.
  kwin-wayland
  # A wlroots compositor, headless, with its screenshot tool; the floating card as an overlay
  # surface where a Wayland session has no XWayland.
  sway grim libgtk-layer-shell-dev
  python3 python3-dbus python3-gi fonts-noto-cjk
  # The launch feedback messages a start ends are read off the X server.
  python3-xlib
  # A crash in a long live test is told by the stack in its core dump.
  gdb
  # What reaches the disk when the start-at-login entry is written is watched from outside.
  strace
  # The Debian package: its manual page from --help, CPack's dependency reading (file and
  # dpkg-shlibdeps), and the checkers its test runs.
  help2man file dpkg-dev lintian desktop-file-utils appstream
  # The fuzz targets: Debian's clang and its runtime, which carries libFuzzer and the sanitizers.
  clang libclang-rt-14-dev
  # The locale sources, from which a test builds a single-byte locale of its own.
  locales
  # The core and its unit tests as Windows programs: MinGW-w64 with POSIX threads, and Wine's
  # 64-bit loader to run them.
  g++-mingw-w64-x86-64-posix wine64
  # The pages' accessibility checks and screenshots run in Debian's Chromium.
  chromium
)


# Node.js and npm: Debian's, unless the machine already has a Node.js of its own (some ship one
# whose package bundles npm and refuses Debian's npm beside it).
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi

# Room for every build flavour's objects (the test build, both sanitizers, fuzz, Windows).
ccache --max-size=10G >/dev/null

# The page's packages, exactly as locked; done again only when the lock file changed.
if [ ! -f ui/node_modules/.package-lock.json ] ||
   [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  (cd ui && npm ci --no-audit --no-fund)
fi
