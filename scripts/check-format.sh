#!/usr/bin/env bash
# Checks that every C++ source under version control is clang-format clean (the repo's
# .clang-format); prints the files that are not and exits 1. `--fix` formats them instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# New files count before they are added, so a check before a commit sees them too.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.h' '*.cpp')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$out"; then
  grep -E '^[^ :]+:[0-9]+:[0-9]+: (error|warning):' "$out" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  echo "check-format: run ./scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files clean"
