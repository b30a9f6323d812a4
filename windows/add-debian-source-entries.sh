#!/usr/bin/env bash
# Lets apt fetch Debian's source packages (`apt-get source`): the Windows build compiles Brotli
# from Debian's own sources, as Debian ships no MinGW build of it. The source entries are those
# of the Debian archive the machine already uses, so no other origin is added. Does nothing where
# source entries already exist.
set -euo pipefail

apt-cache showsrc brotli >/dev/null 2>&1 && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
target=/etc/apt/sources.list.d/debian-sources.sources

# Deb822 entries signed by Debian's archive key, each again as a deb-src entry (those this script
# wrote before are not read again: apt's lists may merely be out of date).
lists=()
for list in /etc/apt/sources.list.d/*.sources; do
  [ -f "$list" ] && [ "$list" != "$target" ] && lists+=("$list")
done
entries=""
if ((${#lists[@]})); then
  entries=$(awk -v RS= -v ORS='\n\n' \
    '/debian-archive-keyring/ { sub(/Types: deb\n/, "Types: deb-src\n"); print }' "${lists[@]}")
fi
# One-line entries of the main list (the form older installations use); an installation disc
# has no sources to offer.
if [ -z "$entries" ] && [ -f /etc/apt/sources.list ]; then
  target=/etc/apt/sources.list.d/debian-sources.list
  entries=$(sed -n '/^deb cdrom:/d; s/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list)
fi
if [ -z "$entries" ]; then
  echo "no Debian archive entry to add source entries for" >&2
  exit 1
fi

printf '%s\n' "$entries" | "${sudo_cmd[@]}" tee "$target" >/dev/null
"${sudo_cmd[@]}" apt-get update -q
