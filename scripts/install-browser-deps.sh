#!/usr/bin/env bash
# Installs what the browser test (tests/web/) needs on Debian 12: Debian's chromium, and
# playwright-core from the npm registry at the version pinned in tests/web/package-lock.json
# (npm ci; no browser is downloaded: the test drives the system's chromium), with Node.js and
# npm: the machine's own where it has them, else Debian's (Node.js 18; playwright-core is pinned
# at a version that runs on it). Only what is missing is installed; uses sudo for apt when not
# root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web="$root/tests/web"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  echo "install-browser-deps: chromium present ($(dpkg-query -W -f='${Version}' chromium))"
else
  echo "install-browser-deps: installing chromium"
  # Other install scripts may hold the package lock at the same moment: wait for it.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    --no-install-recommends chromium
fi

apt_packages=()
command -v node >/dev/null || apt_packages+=(nodejs)
command -v npm >/dev/null || apt_packages+=(npm)
if [ ${#apt_packages[@]} -gt 0 ]; then
  echo "install-browser-deps: installing ${apt_packages[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    --no-install-recommends "${apt_packages[@]}"
fi
major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$major" -lt 18 ]; then
  echo "install-browser-deps: Node.js $(node --version) is too old (the browser test needs 18 or newer)" >&2
  exit 1
fi

# npm ci only when the installed tree is not the locked one.
want=$(node -p "require('$web/package-lock.json').packages['node_modules/playwright-core'].version")
have=$(node -p "try { require('$web/node_modules/playwright-core/package.json').version } catch { '' }")
if [ "$want" = "$have" ]; then
  echo "install-browser-deps: playwright-core $have present"
else
  echo "install-browser-deps: npm ci in tests/web (playwright-core $want)"
  (cd "$web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
