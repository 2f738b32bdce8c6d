#!/usr/bin/env bash
# End-to-end under a virtual X server: start vorlan on a copy of the example database, write a
# topic by keyboard, print it through Topic > Print... and the print dialog's PDF button into a
# file named in the file dialog, and find the topic's text and name in the PDF with pdftotext.
#   e2e_print.sh VORLAN_EXE EXAMPLE.vnb
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"
exe="$1"
example="$2"
private_session
# The toolkit's file dialog restores its size from its own settings: start from its defaults.
export XDG_CONFIG_HOME="$scratch/config"
cp "$example" "$scratch/Print.vnb"
pdf="$scratch/printed topic.pdf"

"$exe" "$scratch/Print.vnb" &
pid=$!
window="$(main_window "$pid")"
[ -n "$window" ] || { echo "no main window" >&2; exit 1; }
sleep 1
xdotool windowfocus --sync "$window"
xdotool key --window "$window" F5
sleep 0.3
xdotool type --window "$window" --delay 20 "violet harbour ninety"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH * 6 / 10)) 95 click 1
sleep 0.3
xdotool type --window "$window" --delay 20 "Printed By Menu"
xdotool key --window "$window" F6
sleep 0.5

print_to_pdf "$window" alt+t "$pdf"
text="$(pdftotext -layout "$pdf" -)"
echo "$text" | grep -q "violet harbour ninety" || {
  echo "the topic's text is not in the PDF:" >&2
  echo "$text" >&2
  exit 1
}
echo "$text" | grep -q "Printed By Menu" || { echo "the page header lacks the topic name" >&2; exit 1; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
