#!/usr/bin/env bash
# Regenerates the converted syntax schemes of data/syntaxschemes, their list (CONVERTED.tsv),
# the file types the first run stores (settings/converted_file_types.inc) and the sources'
# licences, from Debian's libgtksourceview-5-common and python3-pygments. The output is checked
# in (data/syntaxschemes/README.md says why); run this after changing the converters.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORLAN_BUILD_DIR:-$root/build}"
cmake --build "$build" --target vorlan-convert-languages
descriptions="$(mktemp)"
trap 'rm -f "$descriptions"' EXIT
/usr/bin/python3 "$root/scripts/pygments_to_descriptions.py" >"$descriptions"
"$build/platform/syntax/vorlan-convert-languages" \
  --gtk /usr/share/gtksourceview-5/language-specs --pygments "$descriptions" \
  --schemes "$root/data/syntaxschemes" --filetypes "$root/settings/converted_file_types.inc"
mkdir -p "$root/data/syntaxschemes/licences"
cp /usr/share/doc/libgtksourceview-5-common/copyright \
  "$root/data/syntaxschemes/licences/gtksourceview.copyright"
cp /usr/share/doc/python3-pygments/copyright "$root/data/syntaxschemes/licences/pygments.copyright"
