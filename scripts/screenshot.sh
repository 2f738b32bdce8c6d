#!/usr/bin/env bash
# Takes a screenshot of the main window under a virtual X server.
#   scripts/screenshot.sh OUTPUT.png
# Starts build/app/vorlan (or $VORLAN_BUILD_DIR/app/vorlan) on data/examples/Welcome.vnb when it
# exists, otherwise on a fresh database in a temporary folder, waits for the window, and saves
# the whole screen with ImageMagick's import. Settings and working files go to a temporary
# folder, so the user's own settings are not touched.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTPUT.png" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORLAN_BUILD_DIR:-$root/build}"
exe="$build/app/vorlan"
output="$(realpath -m "$1")"
[ -x "$exe" ] || { echo "not built: $exe" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing" >&2; exit 1; }
command -v import >/dev/null || { echo "ImageMagick's import is missing" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
database="$root/data/examples/Welcome.vnb"
if [ ! -f "$database" ]; then
  database="$scratch/Welcome.vnb"  # a missing database is created empty
else
  cp "$database" "$scratch/Welcome.vnb"  # never change the example itself
  database="$scratch/Welcome.vnb"
fi

export VORLAN_REGISTRY_FILE="$scratch/user.reg"
export VORLAN_TEMP_DIR="$scratch/tmp"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$VORLAN_TEMP_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$scratch" "$VORLAN_TEMP_DIR" "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" "$2" &
  pid=$!
  sleep "${VORLAN_SCREENSHOT_WAIT:-4}"
  # Open the first C++ snippet so the picture shows a highlighted text.
  if command -v xdotool >/dev/null; then
    window="$(xdotool search --onlyvisible --name "^Vorlan" | head -n1 || true)"
    if [ -n "$window" ]; then
      xdotool windowfocus --sync "$window" key Down Down Right Down Right Down
      sleep 1
    fi
  fi
  import -window root "$3"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' _ "$exe" "$database" "$output"
echo "$output"
