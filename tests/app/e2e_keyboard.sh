#!/usr/bin/env bash
# End-to-end under a virtual X server: start vorlan on a copy of the example database, create a
# topic by keyboard (F5, text, name, F6), check that window captions are exactly the program's
# (main window and a "Confirm" question), leave through the menu answering Yes to the backup
# question, and find the topic in the saved file with vorlan-kb, beside every topic it had, and
# the backup equal to it. Before that: a copy under another name runs
# beside it on a database of its own, sharing the working folder, and a second start of the same
# program hands over, exits 0 and brings the first window to the front.
#   e2e_keyboard.sh VORLAN_EXE VORLAN_KB_EXE EXAMPLE.vnb
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"
exe="$1"
kb="$2"
example="$3"
private_session
cp "$example" "$scratch/E2E.vnb"
cp "$example" "$scratch/B.vnb"
topics_before="$("$kb" list "$scratch/E2E.vnb" | wc -l)"


"$exe" "$scratch/E2E.vnb" &
pid=$!
window="$(main_window "$pid")"
[ -n "$window" ] || { echo "no main window" >&2; exit 1; }
sleep 1
xdotool windowfocus --sync "$window"
# Window captions are exactly the program's own: the toolkit adds nothing to them.
caption="$(xdotool getwindowname "$window")"
case "$caption" in
  "Vorlan   ["*"E2E.vnb]") ;;
  *) echo "main window caption: '$caption'" >&2; exit 1 ;;
esac

# A copy under another file name runs beside the first (settings of its own, a database of
# its own, the same working folder: its start must leave the first one's working files alone).
mkdir -p "$scratch/other"
cp "$exe" "$scratch/other/vorlan-copy"
VORLAN_REGISTRY_FILE="$scratch/other.reg" "$scratch/other/vorlan-copy" "$scratch/B.vnb" &
pid2=$!
trap 'kill "${pid:-}" "${pid2:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT
# Its main window is the wide one (the splash, shown first, is small) and is alone once the
# splash has gone.
other=""
for _ in $(seq 1 150); do
  found="$(xdotool search --all --onlyvisible --pid "$pid2" --name '^Vorlan +\[' 2>/dev/null || true)"
  if [ "$(echo "$found" | grep -c .)" = 1 ]; then
    eval "$(xdotool getwindowgeometry --shell "$found")"
    if [ "$WIDTH" -gt 500 ]; then other="$found"; break; fi
  fi
  sleep 0.2
done
[ -n "$other" ] || { echo "the copy under another name did not start" >&2; exit 1; }
kill -0 "$pid"
xdotool windowraise "$other"
xdotool windowfocus --sync "$other"

# xwininfo lists the top-level windows from the top of the stack down.
stack_position() {
  xwininfo -root -children | grep -n "$(printf '0x%x' "$1") " | cut -d: -f1
}
[ "$(stack_position "$other")" -lt "$(stack_position "$window")" ]

# A second start of the same program hands over and exits 0; the first comes to the front.
timeout 10 "$exe" "$scratch/E2E.vnb"
kill -0 "$pid"
for _ in $(seq 1 25); do
  [ "$(stack_position "$window")" -lt "$(stack_position "$other")" ] && break
  sleep 0.2
done
[ "$(stack_position "$window")" -lt "$(stack_position "$other")" ] ||
  { echo "the first window did not come to the front" >&2; exit 1; }
xdotool key --window "$window" F5
sleep 0.3
xdotool type --window "$window" --delay 20 "typed by keyboard"
# The topic name field is the first focusable field of the topic page: reach it with a click.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH * 6 / 10)) 95 click 1
sleep 0.3
xdotool type --window "$window" --delay 20 "E2E Topic"
xdotool key --window "$window" F6
sleep 0.5
# Vorlan > Encryption... asks a question captioned exactly "Confirm"; Escape answers Cancel.
open_menu "$window" alt+v
xdotool key --window "$window" e
for _ in $(seq 1 50); do
  captions | grep -qx 'Confirm' && break
  sleep 0.2
done
captions | grep -qx 'Confirm' || {
  echo "no question captioned exactly 'Confirm'; windows:" >&2
  captions >&2
  exit 1
}
xdotool key Escape  # the question has the focus
for _ in $(seq 1 25); do
  captions | grep -qx 'Confirm' || break
  sleep 0.2
done
if captions | grep -qx 'Confirm'; then
  echo "Escape did not close the question" >&2
  exit 1
fi
xdotool windowfocus --sync "$window"
open_menu "$window" alt+v
xdotool key --window "$window" x 2>/dev/null || true
# The database was never backed up: closing asks, captioned "Confirm"; Y answers Yes, and the
# backup is written beside it before the window goes.
for _ in $(seq 1 50); do
  captions | grep -qx 'Confirm' && break
  sleep 0.2
done
captions | grep -qx 'Confirm' || { echo "no backup question at close" >&2; exit 1; }
# The window may be gone before xdotool sends the key release; the wait below checks the exit.
xdotool key y 2>/dev/null || true
wait_for_exit "$pid" "the window did not close"
pid=""
"$kb" list "$scratch/E2E.vnb" | grep -q "E2E Topic" || {
  echo "the topic is not in the saved file" >&2
  "$kb" list "$scratch/E2E.vnb" >&2
  exit 1
}
cmp -s "$scratch/E2E.vnb" "$scratch/E2E.bak" || { echo "no backup written at close" >&2; exit 1; }
topics_after="$("$kb" list "$scratch/E2E.vnb" | wc -l)"
[ "$topics_after" -eq $((topics_before + 1)) ] || {
  echo "the saved file lost topics: $topics_before before, $topics_after after" >&2
  exit 1
}
kill "$pid2"
wait "$pid2" 2>/dev/null || true
pid2=""
[ "$("$kb" list "$scratch/B.vnb" | wc -l)" -eq "$topics_before" ] ||
  { echo "the copy's database lost topics" >&2; exit 1; }

# A minimised start shows the main window in the normal state about a second later.
"$exe" --minimized "$scratch/E2E.vnb" &
pid=$!
window="$(main_window "$pid")"
[ -n "$window" ] || { echo "no main window after a minimised start" >&2; exit 1; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
