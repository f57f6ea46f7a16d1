#!/usr/bin/env bash
# Serves the web build (build-web/, or SLINGSLICE_WEB_BUILD_DIR) on http://127.0.0.1:PORT/
# (default 8080) until stopped, with the MIME types the page needs (application/wasm) and no
# caching. Open http://127.0.0.1:PORT/slingslice.html. Needs only Node.js (tests/web/serve.mjs).
# Usage: serve-web.sh [PORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SLINGSLICE_WEB_BUILD_DIR:-$root/build-web}
exec node "$root/tests/web/serve.mjs" "$build" "${1:-8080}"
