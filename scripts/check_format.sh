#!/usr/bin/env bash
# Checks that every C++ source of the project is formatted as .clang-format says.
# `scripts/check_format.sh --fix` reformats the files instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
format="${CLANG_FORMAT:-clang-format}"
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' |
  grep -v '^build')
if [ "${1:-}" = "--fix" ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
if "$format" --dry-run --Werror "${files[@]}" 2>/tmp/check_format.$$; then
  rm -f /tmp/check_format.$$
  echo "format check: ${#files[@]} files formatted"
else
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' /tmp/check_format.$$ | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /'
  rm -f /tmp/check_format.$$
  echo "format check: run scripts/check_format.sh --fix"
  exit 1
fi
