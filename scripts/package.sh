#!/usr/bin/env bash
# Builds the Debian package of Vorlan from a build folder and prints its path:
#   scripts/package.sh [BUILD_DIR]        (default build/, made by scripts/build.sh)
# The package holds what `cmake --install` puts under /usr (the programs in /usr/lib/vorlan with
# their schemes, templates and user guide, links in /usr/bin, the desktop entries, software
# centre data, MIME types, icons, manual pages and shell completion), in the places Debian
# wants them. Its Depends come from the programs' own libraries (dpkg-shlibdeps). It has no
# maintainer scripts: the desktop's MIME, entry and icon caches are refreshed by the triggers
# of the packages that own them. Maintainer and revision: DEBFULLNAME, DEBEMAIL, VORLAN_REVISION.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
[ -f "$build/CMakeCache.txt" ] || { echo "package: $build is no build folder" >&2; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

cmake --build "$build" --target vorlan vorlan-kb vorlan-tray >/dev/null
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version="$(cache_value CMAKE_PROJECT_VERSION)"
homepage="$(cache_value VORLAN_HOMEPAGE)"
revision="${VORLAN_REVISION:-1}"
arch="$(dpkg --print-architecture)"
maintainer="${DEBFULLNAME:-Greyhollow} <${DEBEMAIL:-vorlan@greyhollow.org}>"
deb="$build/vorlan_${version}-${revision}_${arch}.deb"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pkg="$work/vorlan"
DESTDIR="$pkg" cmake --install "$build" --prefix /usr >/dev/null

# Debian's places and forms: zsh's folder for packaged completions, compressed manual pages,
# programs without debugging symbols, the copyright and changelog in the package's doc folder.
mkdir -p "$pkg/usr/share/zsh/vendor-completions"
mv "$pkg/usr/share/zsh/site-functions/_vorlan-kb" "$pkg/usr/share/zsh/vendor-completions/"
rmdir "$pkg/usr/share/zsh/site-functions"
gzip -9n "$pkg"/usr/share/man/man1/*.1
programs=()
for program in vorlan vorlan-kb vorlan-tray; do
  programs+=("$pkg/usr/lib/vorlan/$program")
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$pkg/usr/lib/vorlan/$program"
done
doc="$pkg/usr/share/doc/vorlan"
mkdir -p "$doc"
year="$(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%Y)"
cat >"$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vorlan
Source: $homepage

Files: *
Copyright: $year Greyhollow
License: LicenseRef-proprietary
 All rights reserved by Greyhollow. Vorlan may be used as delivered; ask Greyhollow before
 passing it on.
COPYRIGHT
changed="$(date -u -R -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}")"
printf 'vorlan (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
  "$version-$revision" "$version" "$maintainer" "$changed" | gzip -9n >"$doc/changelog.Debian.gz"
find "$pkg" -type d -exec chmod 755 {} +
find "$pkg" -type f ! -perm -u+x -exec chmod 644 {} +

# The libraries the programs load, as package relations; the platform and image plugins the
# toolkit loads at run time are not linked, so they are named here.
mkdir -p "$work/source/debian"
printf 'Source: vorlan\n\nPackage: vorlan\nArchitecture: any\n' >"$work/source/debian/control"
shlibs="$(cd "$work/source" && dpkg-shlibdeps -O "${programs[@]}" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')"
[ -n "$shlibs" ] || { echo "package: dpkg-shlibdeps found no libraries" >&2; exit 1; }

mkdir -p "$pkg/DEBIAN"
cat >"$pkg/DEBIAN/control" <<CONTROL
Package: vorlan
Version: $version-$revision
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
Depends: $shlibs, qt6-qpa-plugins, libqt6svg6
Recommends: xdg-utils
Section: editors
Priority: optional
Homepage: $homepage
Description: knowledge base and source editor for programmers
 Vorlan keeps code snippets and notes as topics in a tree of folders inside
 one database file, optionally protected by a password, and edits ordinary
 source files beside them with syntax highlighting, code templates and user
 tools.
 .
 The package holds the program, its command-line companion vorlan-kb (with
 bash and zsh completion), the launcher vorlan-tray for the notification
 area, the syntax schemes, the code templates and the user guide.
CONTROL

(cd "$pkg" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
  >"$pkg/DEBIAN/md5sums"
dpkg-deb --build -Zxz --root-owner-group "$pkg" "$deb" >/dev/null
echo "$deb"
