#!/usr/bin/env bash
# Installs what the WebAssembly build needs on Debian 12: the emscripten package (with its clang,
# lld, binaryen and node), dpkg-dev, python3-fonttools (the build cuts the fonts down) and gzip,
# and makes Bullet's Debian source package reachable by adding a deb-src entry for bookworm main
# in its own sources file when no deb-src entry exists.
# Then fetches Bullet's source with apt-get source into the web cache folder, once.
# Only what is missing is installed or fetched; uses sudo when not run as root.
# Usage: install-web-deps.sh [CACHE_DIR]   (default: $SLINGSLICE_WEB_CACHE_DIR or build-web-cache/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${1:-${SLINGSLICE_WEB_CACHE_DIR:-$root/build-web-cache}}

PACKAGES=(emscripten dpkg-dev python3 python3-fonttools gzip cmake make)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
apt_updated=0
apt_update() {
  if [ $apt_updated -eq 0 ]; then
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
    apt_updated=1
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: installing ${missing[*]}"
  apt_update
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "install-web-deps: all packages present"
fi

# Bullet's source package, fetched once: the web build compiles its own copy with emscripten.
if ! ls -d "$cache"/bullet-*/src/LinearMath >/dev/null 2>&1; then
  if [ -z "$(apt-cache showsrc bullet 2>/dev/null)" ]; then
    srcfile=/etc/apt/sources.list.d/slingslice-deb-src.sources
    if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      echo "install-web-deps: adding a deb-src entry for bookworm main ($srcfile)"
      printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' 'Components: main' \
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | $SUDO tee "$srcfile" >/dev/null
    fi
    apt_updated=0
    apt_update
  fi
  mkdir -p "$cache"
  echo "install-web-deps: fetching Bullet's source package into $cache"
  (cd "$cache" && apt-get source -q bullet)
  if ! ls -d "$cache"/bullet-*/src/LinearMath >/dev/null 2>&1; then
    echo "install-web-deps: Bullet's source did not unpack into $cache" >&2
    exit 1
  fi
fi
echo "install-web-deps: Bullet source in $(ls -d "$cache"/bullet-*/ | sed -n 1p)"
