#!/usr/bin/env bash
# End-to-end under a virtual X server: the program ended by SIGTERM while a topic is being
# typed. A topic with a name is saved into the database; text without a name is kept in a file
# in the settings folder that the next start names; either way the working folder is left empty.
#   e2e_signals.sh VORLAN_EXE VORLAN_KB_EXE EXAMPLE.vnb
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"
exe="$1"
kb="$2"
example="$3"
scratch="$(mktemp -d)"
trap 'kill -9 "${pid:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT
export VORLAN_REGISTRY_FILE="$scratch/user.reg"
export VORLAN_TEMP_DIR="$scratch/tmp"
mkdir -p "$VORLAN_TEMP_DIR"
chmod 700 "$scratch" "$VORLAN_TEMP_DIR"
cp "$example" "$scratch/E2E.vnb"

# Starts the program, types a new topic (and its name when given), then sends SIGTERM and waits
# for the end.
type_and_terminate() {
  local text="$1" name="$2"
  "$exe" "$scratch/E2E.vnb" &
  pid=$!
  window="$(main_window "$pid")"
  [ -n "$window" ] || { echo "no main window" >&2; exit 1; }
  sleep 1
  xdotool windowfocus --sync "$window"
  xdotool key --window "$window" F5
  sleep 0.3
  xdotool type --window "$window" --delay 20 "$text"
  if [ -n "$name" ]; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH * 6 / 10)) 95 click 1
    sleep 0.3
    xdotool type --window "$window" --delay 20 "$name"
  fi
  sleep 0.3
  kill -TERM "$pid"
  wait_for_exit "$pid" "the program did not end on SIGTERM"
  pid=""
  if [ -n "$(find "$VORLAN_TEMP_DIR" -mindepth 1 -name 'own-*' -print -quit)" ]; then
    echo "the working folder was left behind" >&2
    find "$VORLAN_TEMP_DIR" >&2
    exit 1
  fi
}

type_and_terminate "saved by the signal" "Signal Topic"
"$kb" list "$scratch/E2E.vnb" | grep -q "Signal Topic" ||
  { echo "the named topic was not saved" >&2; exit 1; }
[ ! -d "$scratch/recovered" ] || [ -z "$(ls -A "$scratch/recovered")" ] ||
  { echo "a saved topic was also kept as a file" >&2; exit 1; }

type_and_terminate "kept without a name" ""
grep -rq "kept without a name" "$scratch/recovered" ||
  { echo "the unnamed text was not kept" >&2; exit 1; }

# The next start names the file once.
"$exe" "$scratch/E2E.vnb" &
pid=$!
announced=""
for _ in $(seq 1 100); do
  announced="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Vorlan$' 2>/dev/null ||
    true)"
  [ -n "$announced" ] && break
  sleep 0.2
done
[ -n "$announced" ] || { echo "the next start did not name the kept text" >&2; exit 1; }
ls "$scratch/recovered" | grep -q '^kept-' || { echo "the kept file was not marked" >&2; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
