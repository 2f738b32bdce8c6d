#!/usr/bin/env bash
# End-to-end under a virtual X server: open the example database, press Ctrl+Shift+F, type a word
# of a topic's name into the Find Topics dialog and press Return. The search lands on the topic
# with the word selected in its name: typing replaces just that word, F6 saves, and vorlan-kb
# finds the topic renamed in the saved file.
#   e2e_search.sh VORLAN_EXE VORLAN_KB_EXE EXAMPLE.vnb
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"
exe="$1"
kb="$2"
example="$3"
private_session
cp "$example" "$scratch/S.vnb"
"$kb" list "$scratch/S.vnb" | grep -q "	Scope guard	" ||
  { echo "the example has no topic 'Scope guard'" >&2; exit 1; }

"$exe" "$scratch/S.vnb" &
pid=$!
window="$(main_window "$pid")"
[ -n "$window" ] || { echo "no main window" >&2; exit 1; }
sleep 1
xdotool windowfocus --sync "$window"
xdotool key ctrl+shift+f
dialog=""
for _ in $(seq 1 50); do
  dialog="$(xdotool search --onlyvisible --pid "$pid" --name '^Find Topics$' 2>/dev/null |
    head -n1 || true)"
  [ -n "$dialog" ] && break
  sleep 0.2
done
[ -n "$dialog" ] || { echo "Ctrl+Shift+F showed no 'Find Topics' dialog" >&2; exit 1; }
sleep 1.5  # the modal dialog takes the keyboard once it is shown
xdotool type --delay 20 "GUARD"
xdotool key Return
for _ in $(seq 1 25); do
  xdotool search --onlyvisible --pid "$pid" --name '^Find Topics$' >/dev/null 2>&1 || break
  sleep 0.2
done
sleep 0.5
# Keys go through the server to the focused window from here on (shortcuts need it active).
xdotool windowfocus --sync "$window"
# The name field has the focus with "guard" selected: typing replaces it.
xdotool type --delay 20 "fence"
xdotool key F6
sleep 1
xdotool key alt+v
sleep 1  # the menu opens slowly on a loaded machine
xdotool key x 2>/dev/null || true
# Closing asks whether to back up the database (never backed up): Y answers Yes.
captions() { xdotool search --onlyvisible --pid "$pid" --name '.' getwindowname %@ 2>/dev/null; }
for _ in $(seq 1 50); do
  captions | grep -qx 'Confirm' && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
xdotool key y 2>/dev/null || true
wait_for_exit "$pid" "the window did not close"
pid=""
"$kb" list "$scratch/S.vnb" | grep -q "^8	.*	Scope fence	" || {
  echo "the search did not land on 'Scope guard' with the word selected; topics now:" >&2
  "$kb" list "$scratch/S.vnb" >&2
  exit 1
}
"$kb" search "$scratch/S.vnb" fence --titles | grep -q "^8	" ||
  { echo "vorlan-kb search does not find the renamed topic" >&2; exit 1; }
echo "ok"
