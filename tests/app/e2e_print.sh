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

# wait_window NAME: the visible window of the program captioned exactly NAME.
wait_window() {
  local found=""
  for _ in $(seq 1 50); do
    found="$(xdotool search --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | head -n1 || true)"
    [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}

xdotool key --window "$window" alt+t
sleep 0.3
xdotool key --window "$window" p
dialog="$(wait_window 'Print Selection')"
[ -n "$dialog" ] || { echo "Topic > Print... showed no print dialog" >&2; exit 1; }
xdotool windowfocus --sync "$dialog"
xdotool key --window "$dialog" alt+d
files="$(wait_window 'Print to PDF')"
[ -n "$files" ] || { echo "the PDF button showed no file dialog" >&2; exit 1; }
# A click into the name field (above the file type row, at the dialog's bottom), then the path
# typed as a user does; a loaded machine may lose the first try, so the user tries again.
for _ in 1 2 3; do
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$files")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 53)) click 1
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 10 "$pdf"
  sleep 0.5
  xdotool key Return
  for _ in $(seq 1 50); do
    [ -s "$pdf" ] && break
    sleep 0.2
  done
  [ -s "$pdf" ] && break
done
[ -s "$pdf" ] || { echo "no PDF written" >&2; exit 1; }
sleep 0.5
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
