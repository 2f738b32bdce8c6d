#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the programs with their scheme folder, the commands on
# PATH, valid desktop entries, the icon at every size, and a MIME type under which the desktop's
# own type detection (GIO over shared-mime-info, what file managers use) files a ".vnb" database,
# the type whose default program is the installed vorlan entry.
#   install_test.sh BUILD_DIR EXAMPLE.vnb
set -euo pipefail
build="$1"
example="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "$*" >&2; exit 1; }
for program in vorlan vorlan-kb vorlan-tray; do
  [ -x "$prefix/lib/vorlan/$program" ] || fail "missing lib/vorlan/$program"
  [ "$(readlink -f "$prefix/bin/$program")" = "$(readlink -f "$prefix/lib/vorlan/$program")" ] ||
    fail "bin/$program does not lead to lib/vorlan/$program"
done
[ -f "$prefix/lib/vorlan/syntaxschemes/cpp_builder.sch" ] || fail "no schemes beside vorlan"
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/vorlan.png" ] || fail "no ${size}px icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/vorlan.svg" ] || fail "no scalable icon"
desktop="$prefix/share/applications/io.github.vorlan.Vorlan.desktop"
grep -qx 'Exec=vorlan %f' "$desktop" || fail "the entry does not pass the file"
grep -qx 'MimeType=application/x-vorlan-database;' "$desktop" || fail "the entry has no MIME type"
grep -qx 'Exec=vorlan-tray' "$prefix/share/applications/vorlan-tray.desktop" ||
  fail "no entry for vorlan-tray"
# The entries are valid desktop entries: no error and no warning (hints are advice only).
for entry in "$desktop" "$prefix/share/applications/vorlan-tray.desktop"; do
  report="$(desktop-file-validate "$entry" 2>&1)" || fail "$report"
  if printf '%s\n' "$report" | grep -q -E '(error|warning): '; then fail "$report"; fi
done
# The install refreshed the desktop's cache of types and entries: a database opens in vorlan.
cache="$prefix/share/applications/mimeinfo.cache"
grep -qx 'application/x-vorlan-database=io.github.vorlan.Vorlan.desktop;' "$cache" ||
  fail "the desktop's cache does not lead .vnb files to Vorlan's entry"
# The software centre's data is valid, under the entry's id, and its newest release is the
# version the programs print.
metainfo="$prefix/share/metainfo/io.github.vorlan.Vorlan.metainfo.xml"
[ -f "$metainfo" ] || fail "no software centre data"
grep -q '<launchable type="desktop-id">io.github.vorlan.Vorlan.desktop</launchable>' "$metainfo" ||
  fail "the software centre data does not name the desktop entry"
newest="$(sed -nE 's/.*<release version="([^"]+)".*/\1/p' "$metainfo" | head -n1)"
[ "vorlan-kb $newest" = "$("$prefix/bin/vorlan-kb" --version)" ] ||
  fail "the newest release ($newest) is not the version of the programs"
if command -v appstreamcli >/dev/null; then
  report="$(appstreamcli validate --no-net "$metainfo" 2>&1)" || fail "$report"
fi
# The manual pages and the shell completion where man and the shells look.
for program in vorlan vorlan-kb vorlan-tray; do
  [ -f "$prefix/share/man/man1/$program.1" ] || fail "no manual page for $program"
done
[ -f "$prefix/share/bash-completion/completions/vorlan-kb" ] || fail "no bash completion"
[ -f "$prefix/share/zsh/site-functions/_vorlan-kb" ] || fail "no zsh completion"
# The user guide beside the program.
[ -f "$prefix/lib/vorlan/help/index.html" ] || fail "no user guide beside vorlan"
# The installed command runs (through its link) and finds the database format.
"$prefix/bin/vorlan-kb" info "$example" | grep -q '^encrypted: no$' || fail "vorlan-kb does not run"

if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1
  cp "$example" "$scratch/Some Notes.vnb"
  type="$(XDG_DATA_HOME="$scratch/home" XDG_DATA_DIRS="$prefix/share:/usr/share" \
    gio info -a standard::content-type "$scratch/Some Notes.vnb" | sed -n 's/^ *standard::content-type: //p')"
  [ "$type" = "application/x-vorlan-database" ] || fail "a .vnb file is taken for '$type'"
  # The desktop's own choice of program for that type (GIO reads the cache above and wants the
  # entry's command on PATH).
  default="$(PATH="$prefix/bin:$PATH" XDG_DATA_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_DIRS="$prefix/share" gio mime application/x-vorlan-database 2>/dev/null |
    sed -n 's/^Default application for .*: //p')"
  [ "$default" = "io.github.vorlan.Vorlan.desktop" ] || fail "the default for a database is '$default'"
fi
echo "install: ok"
