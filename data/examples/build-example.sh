#!/usr/bin/env bash
# Builds Welcome.vnb from the readable topics under Welcome/: every folder becomes a tree folder,
# every "*.topic" file a topic named after the file. A topic file starts with "Keywords:" and
# "Syntax:" lines, then a line "---", then the topic text.
# Usage: build-example.sh path/to/vorlan-kb [output.vnb]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kb="${1:?path to vorlan-kb}"
out="${2:-$here/Welcome.vnb}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

"$kb" new "$tmp/Welcome.vnb" >/dev/null
cd "$here/Welcome"
find . -name '*.topic' -print0 | sort -z | while IFS= read -r -d '' file; do
  rel="${file#./}"
  dir="$(dirname "$rel")"
  name="$(basename "$rel" .topic)"
  folder=""
  [ "$dir" != "." ] && folder="${dir//\//\\}"
  keywords="$(sed -n 's/^Keywords: //p;/^---$/q' "$file")"
  syntax="$(sed -n 's/^Syntax: //p;/^---$/q' "$file")"
  sed '1,/^---$/d' "$file" | "$kb" add "$tmp/Welcome.vnb" --folder "$folder" --name "$name" \
    --keywords "$keywords" --syntax "$syntax" >/dev/null
done
mv "$tmp/Welcome.vnb" "$out"
echo "wrote $out"
