#!/usr/bin/env bash
# Installs every Debian package Vorlan needs to build, test, benchmark, fuzz and run.
# Idempotent: packages already present are left alone; `apt-get update` runs at most once.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config ccache
  # the formatting check CI runs beside the tests
  clang-format
  # the window stack and the editor component
  qt6-base-dev qt6-base-dev-tools libqt6svg6 libqscintilla2-qt6-dev libgl-dev
  # storage
  zlib1g-dev
  # the strong encryption mode (Argon2id, XChaCha20-Poly1305 secretstream)
  libsodium-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang
  # the sources of the converted syntax schemes (scripts/convert-languages.sh)
  libgtksourceview-5-common python3-pygments
  # dBase interoperability checks and registry-file checks
  python3 python3-dbfread python3-dbf libwin-hivex-perl
  # real windows in end-to-end tests, screenshots
  xvfb xauth xdotool x11-utils trayer x11-apps imagemagick poppler-utils
  # fonts so offscreen and Xvfb rendering shows text
  fonts-dejavu-core
  # checks of the installed desktop entries and of the program they make the default
  desktop-file-utils
  # the software centre data, the manual pages, the completion and the Debian package
  appstream man-db groff-base zsh dpkg-dev lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: done"
