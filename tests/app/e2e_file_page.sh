#!/usr/bin/env bash
# End-to-end under a virtual X server: start vorlan on a copy of the example database, open a
# C++ source file with CR LF line breaks through File > Open File and the file dialog, type a
# line with real keys, save with Ctrl+S, and compare the file with the expected bytes (line
# breaks and the file's permissions kept), and print the page to PDF through File > Print...,
# finding the typed line in the PDF with pdftotext. Then a second edit is left unsaved and
# closing the page through File > Close File asks "Confirm"; No leaves the file as it was saved.
#   e2e_file_page.sh VORLAN_EXE EXAMPLE.vnb
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"
exe="$1"
example="$2"
private_session
export XDG_CONFIG_HOME="$scratch/config"
mkdir "$scratch/src"
cp "$example" "$scratch/E2E.vnb"
source_file="$scratch/src/hello.cpp"
printf 'int main() {\r\n  return 0;\r\n}\r\n' >"$source_file"
chmod 640 "$source_file"

"$exe" "$scratch/E2E.vnb" &
pid=$!
window="$(main_window "$pid")"
[ -n "$window" ] || { echo "no main window" >&2; exit 1; }
sleep 1
xdotool windowfocus --sync "$window"

open_file_page "$window" "$source_file"

# The caret starts at the top of the file: type a line there and save with Ctrl+S.
xdotool type --window "$window" --delay 20 "// typed by keyboard"
xdotool key --window "$window" Return
sleep 0.3
xdotool key --window "$window" ctrl+s
expected="$(printf '// typed by keyboard\r\nint main() {\r\n  return 0;\r\n}\r\n' | od -An -tx1)"
for _ in $(seq 1 25); do
  [ "$(od -An -tx1 "$source_file")" = "$expected" ] && break
  sleep 0.2
done
if [ "$(od -An -tx1 "$source_file")" != "$expected" ]; then
  echo "the saved file differs from the expected bytes:" >&2
  od -c "$source_file" >&2
  exit 1
fi
[ "$(stat -c %a "$source_file")" = 640 ] || { echo "the save changed the file's mode" >&2; exit 1; }

# File > Print... to a PDF: the saved text is in it.
pdf="$scratch/printed file.pdf"
print_to_pdf "$window" alt+f "$pdf"
text="$(pdftotext -layout "$pdf" -)"
echo "$text" | grep -q "typed by keyboard" || {
  echo "the file's text is not in the PDF:" >&2
  echo "$text" >&2
  exit 1
}
xdotool windowfocus --sync "$window"

# An unsaved edit, then File > Close File: "Confirm", and n answers No.
xdotool type --window "$window" --delay 20 "unsaved"
sleep 0.3
open_menu "$window" alt+f
xdotool key c
wait_for_caption "Confirm"
xdotool key n
sleep 0.5
[ "$(od -An -tx1 "$source_file")" = "$expected" ] ||
  { echo "No to the save question changed the file" >&2; exit 1; }

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
