# Steps the tray launcher's end-to-end scripts share; sourced after `scratch` is set.
# No session bus: the icon goes to the X tray host, not to a status-notifier service.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Waits up to 30 seconds for a command to succeed.
wait_for() {
  for _ in $(seq 1 150); do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  return 1
}

# Starts the tray host (trayer) and waits for it; its pid goes to host_pid.
start_tray_host() {
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
    --transparent false --expand false &
  host_pid=$!
  wait_for xdotool search --onlyvisible --class '^trayer$' >/dev/null || {
    echo "no tray host" >&2; exit 1; }
}

# Waits for the icon of the launcher with pid tray_pid (its only visible window) into icon.
icon=""
find_icon() {
  icon="$(xdotool search --onlyvisible --pid "$tray_pid" 2>/dev/null | head -n1)"
  [ -n "$icon" ]
}
wait_for_icon() {
  wait_for find_icon || { echo "no tray icon" >&2; exit 1; }
}
