#!/usr/bin/env bash
# End-to-end under a virtual X server with a tray host (trayer): the launcher as the build left
# it, run in place from the build tree (the command the README gives), starts the vorlan of the
# same build on a left click, with a stand-in "vorlan" first on PATH that must never run.
#   e2e_tray_build_tree.sh VORLAN_TRAY_EXE VORLAN_EXE
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
tray_exe="$1"
vorlan_exe="$2"
scratch="$(mktemp -d)"
trap 'kill "${vorlan_pid:-}" "${tray_pid:-}" "${host_pid:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT
source "$(dirname "$0")/e2e_tray_common.sh"
export VORLAN_REGISTRY_FILE="$scratch/user.reg"
export VORLAN_TEMP_DIR="$scratch/tmp"
mkdir -p "$VORLAN_TEMP_DIR" "$scratch/bin"
chmod 700 "$scratch" "$VORLAN_TEMP_DIR"
cat > "$scratch/bin/vorlan" <<'STANDIN'
#!/bin/sh
echo "started from PATH" >> "$(dirname "$0")/started"
STANDIN
chmod +x "$scratch/bin/vorlan"

start_tray_host

(cd "$scratch" && PATH="$scratch/bin:/usr/bin:/bin" exec "$tray_exe") &
tray_pid=$!

wait_for_icon
sleep 1
xdotool mousemove --window "$icon" 5 5 click 1

# The main window of the vorlan the click started (no database: its caption is "Vorlan").
window=""
find_main_window() {
  window="$(xdotool search --onlyvisible --name '^Vorlan$' 2>/dev/null | head -n1)"
  [ -n "$window" ]
}
if ! wait_for find_main_window; then
  if xdotool search --onlyvisible --name '^File not found\.$' >/dev/null 2>&1; then
    echo "the launcher said 'File not found.': no vorlan beside it in the build tree" >&2
  else
    echo "the click started no vorlan window" >&2
  fi
  exit 1
fi
vorlan_pid="$(xdotool getwindowpid "$window")"
[ "$(readlink -f "/proc/$vorlan_pid/exe")" = "$(readlink -f "$vorlan_exe")" ] || {
  echo "started $(readlink -f "/proc/$vorlan_pid/exe"), not $vorlan_exe" >&2; exit 1; }
[ ! -e "$scratch/bin/started" ] || { echo "a vorlan from PATH was started" >&2; exit 1; }

kill -TERM "$vorlan_pid"
wait_for sh -c "! kill -0 $vorlan_pid 2>/dev/null" || { echo "vorlan did not end" >&2; exit 1; }
vorlan_pid=""
echo "tray launcher in the build tree: ok"
