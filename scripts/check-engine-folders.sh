#!/usr/bin/env bash
# Checks the include order of the engine's folders: no folder under engine/ includes a header of
# another that (through others) includes it back, and nothing under engine/ includes game/.
# Prints each circle (as tsort finds it) or offending include and exits 1; else prints the order,
# lowest folder first. Usage: scripts/check-engine-folders.sh [ROOT] (default: this checkout).
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
status=0
if grep -rnE '^\s*#\s*include\s*"(game/|[^"]*/game/)' engine --include='*.h' --include='*.cpp' >&2; then
  echo "check-engine-folders: the engine includes the game (above)" >&2
  status=1
fi
# One "folder included-folder" pair a line, the pairs tsort orders; a folder also pairs with itself
# so that a folder with no includes still shows in the order.
pairs=$(grep -rHoE '^\s*#\s*include\s*"engine/[A-Za-z0-9_]+/' engine --include='*.h' --include='*.cpp' |
  sed -E 's#^engine/([^/:]+)/[^:]*:.*"engine/([^/]+)/$#\2 \1#' | awk '{ print; print $1, $1; print $2, $2 }' |
  sort -u || true)
loops=$(mktemp)
trap 'rm -f "$loops"' EXIT
if ! order=$(tsort <<<"$pairs" 2>"$loops"); then
  # tsort names each loop's folders on lines of their own after "input contains a loop:".
  awk '/contains a loop/ { if (c) print c; c = "check-engine-folders: a circle through"; next }
       { sub(/^tsort: /, ""); c = c " " $0 } END { if (c) print c }' "$loops" >&2
  status=1
fi
[ "$status" = 0 ] && echo "check-engine-folders: no circle; from the ground up: $(echo $order)"
exit "$status"
