#!/usr/bin/env bash
# Installs what the browser test (tests/web/) needs on Debian 12: Debian's chromium, and
# playwright-core from the npm registry at the version pinned in tests/web/package-lock.json
# (npm ci; no browser is downloaded: the test drives the system's chromium). Node.js and npm
# come with the machine. Only what is missing is installed; uses sudo for apt when not root.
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

for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "install-browser-deps: $tool is missing (the browser test needs Node.js 20 or newer with npm)" >&2
    exit 1
  fi
done

# npm ci only when the installed tree is not the locked one.
want=$(node -p "require('$web/package-lock.json').packages['node_modules/playwright-core'].version")
have=$(node -p "try { require('$web/node_modules/playwright-core/package.json').version } catch { '' }")
if [ "$want" = "$have" ]; then
  echo "install-browser-deps: playwright-core $have present"
else
  echo "install-browser-deps: npm ci in tests/web (playwright-core $want)"
  (cd "$web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
