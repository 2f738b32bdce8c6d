#!/usr/bin/env bash
# scripts/package.sh on a build folder, and the package it makes as apt and a user meet it: each
# file in its Debian place, programs that run from the unpacked tree, Depends computed from the
# programs, no maintainer scripts, manual pages that render, and no lintian error.
#   package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"
fail() { echo "$*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

deb="$("$source_dir/scripts/package.sh" "$build")"
[ -f "$deb" ] || fail "package.sh made no package: '$deb'"
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
contents="$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')"
has() { grep -qx -- "$1" <<<"$contents" || fail "the package has no $1"; }
for program in vorlan vorlan-kb vorlan-tray; do
  has "/usr/lib/vorlan/$program"
  has "/usr/bin/$program"
  has "/usr/share/man/man1/$program.1.gz"
done
has /usr/lib/vorlan/syntaxschemes/cpp_builder.sch
[ -n "$(grep '^/usr/lib/vorlan/syntaxschemes/codetemplates/.' <<<"$contents")" ] || fail "no templates"
has /usr/lib/vorlan/help/index.html
has /usr/lib/vorlan/help/guide.css
has /usr/share/applications/io.github.vorlan.Vorlan.desktop
has /usr/share/applications/vorlan-tray.desktop
has /usr/share/metainfo/io.github.vorlan.Vorlan.metainfo.xml
has /usr/share/mime/packages/vorlan.xml
has /usr/share/icons/hicolor/48x48/apps/vorlan.png
has /usr/share/icons/hicolor/scalable/apps/vorlan.svg
has /usr/share/bash-completion/completions/vorlan-kb
has /usr/share/zsh/vendor-completions/_vorlan-kb
has /usr/share/doc/vorlan/copyright
has /usr/share/doc/vorlan/changelog.Debian.gz
# Caches belong to the system's triggers, not to the package.
if grep -E 'mimeinfo\.cache|icon-theme\.cache|/mime/[^p]' <<<"$contents"; then
  fail "the package carries a desktop cache"
fi
if dpkg-deb --contents "$deb" | awk '{ print $2 }' | grep -vqx 'root/root'; then
  fail "files not owned by root"
fi

# The control data: computed library relations, no maintainer scripts.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | sed '/^$/d' | sort >"$scratch/control-files"
[ "$(cat "$scratch/control-files")" = $'control\nmd5sums' ] ||
  fail "maintainer scripts or extra control files: $(tr '\n' ' ' <"$scratch/control-files")"
depends="$(dpkg-deb --field "$deb" Depends)"
for library in libc6 libqt6core6 libqt6widgets6 libqscintilla2-qt6 libsodium qt6-qpa-plugins; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb --field "$deb" Version)" = "$("$build/kb/cli/vorlan-kb" --version | cut -d' ' -f2)-1" ] ||
  fail "the package's version is not the programs'"

dpkg-deb -e "$deb" "$scratch/control"
dpkg-deb -x "$deb" "$scratch/root"
(cd "$scratch/root" && md5sum --quiet -c "$scratch/control/md5sums") || fail "md5sums do not match"

# Unpacked, the programs run through their links and find their files beside themselves.
[ "$(readlink "$scratch/root/usr/bin/vorlan-kb")" = ../lib/vorlan/vorlan-kb ] ||
  fail "/usr/bin/vorlan-kb is not a relative link"
"$scratch/root/usr/bin/vorlan-kb" --version >/dev/null || fail "the packaged vorlan-kb does not run"
env -u DISPLAY "$scratch/root/usr/bin/vorlan" --help | grep -q 'usage: vorlan' ||
  fail "the packaged vorlan does not answer --help"
if file "$scratch/root/usr/lib/vorlan/vorlan" | grep -q 'not stripped'; then
  fail "the programs keep their symbols"
fi
for page in "$scratch"/root/usr/share/man/man1/*.1.gz; do
  rendered="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$scratch/warnings")" ||
    fail "man -l $page failed"
  [ ! -s "$scratch/warnings" ] || fail "$page: $(cat "$scratch/warnings")"
  grep -q '^NAME' <<<"$rendered" || fail "$page does not render"
done

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 || true
  cat "$scratch/lintian"
  if grep -q '^E: ' "$scratch/lintian"; then fail "lintian reports errors"; fi
fi
echo "package: ok"
