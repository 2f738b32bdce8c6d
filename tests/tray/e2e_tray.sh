#!/usr/bin/env bash
# End-to-end under a virtual X server with a tray host (trayer): the launcher, copied into a
# folder of its own beside a stand-in "vorlan" that only leaves a mark, shows its icon; a left
# click on the icon starts the stand-in; with the stand-in gone a left click shows the
# "File not found." box and the launcher keeps running; "Close" from the right-button menu ends it.
#   e2e_tray.sh VORLAN_TRAY_EXE
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
tray_exe="$1"
scratch="$(mktemp -d)"
trap 'kill "${tray_pid:-}" "${host_pid:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT
source "$(dirname "$0")/e2e_tray_common.sh"
mkdir -p "$scratch/app"
cp "$tray_exe" "$scratch/app/vorlan-tray"
cat > "$scratch/app/vorlan" <<'STANDIN'
#!/bin/sh
echo "$PWD" >> "$(dirname "$0")/started"
STANDIN
chmod +x "$scratch/app/vorlan"

start_tray_host

# Started from another folder: the launcher looks beside itself, never in PATH or here.
(cd "$scratch" && PATH=/usr/bin:/bin exec "$scratch/app/vorlan-tray") &
tray_pid=$!

# The icon is the launcher's only visible window (the form itself is never shown).
wait_for_icon
sleep 0.5

# Clicks on the icon; the pause first keeps two clicks from making a double click.
click_icon() {
  sleep 1
  xdotool mousemove --window "$icon" 5 5 click "$1"
}

click_icon 1
wait_for test -s "$scratch/app/started" || { echo "left click did not start vorlan" >&2; exit 1; }
[ "$(cat "$scratch/app/started")" = "$scratch/app" ] || {
  echo "started in $(cat "$scratch/app/started")" >&2; exit 1; }

rm "$scratch/app/vorlan"
click_icon 1
box=""
find_box() {
  box="$(xdotool search --onlyvisible --name '^File not found\.$' 2>/dev/null | head -n1)"
  [ -n "$box" ]
}
wait_for find_box || { echo "no 'File not found.' box" >&2; exit 1; }
xdotool windowfocus --sync "$box" key Return
wait_for sh -c "! xdotool search --onlyvisible --name '^File not found\.$' >/dev/null 2>&1" ||
  { echo "the box did not close" >&2; exit 1; }
kill -0 "$tray_pid" || { echo "the launcher ended with the box" >&2; exit 1; }

# "Close" is the menu's only entry.
click_icon 3
menu_open() {
  [ "$(xdotool search --onlyvisible --pid "$tray_pid" 2>/dev/null | wc -l)" -ge 2 ]
}
wait_for menu_open || { echo "no menu on the right button" >&2; exit 1; }
sleep 0.3
xdotool key Down Return
wait_for sh -c "! kill -0 $tray_pid 2>/dev/null" || { echo "Close did not end the launcher" >&2; exit 1; }
wait "$tray_pid"
echo "tray launcher: ok"
