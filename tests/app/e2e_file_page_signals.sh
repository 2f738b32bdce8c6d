#!/usr/bin/env bash
# End-to-end under a virtual X server: the program ended by SIGTERM while a file page holds
# typed text that was not saved. The file on disk stays as it was, the typed text is kept in
# the recovery folder beside the settings file under the file's path, the working folder is
# gone, and the next start names the kept file.
#   e2e_file_page_signals.sh VORLAN_EXE EXAMPLE.vnb
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"
exe="$1"
example="$2"
private_session
mkdir "$scratch/src"
cp "$example" "$scratch/E2E.vnb"
source_file="$scratch/src/hello.cpp"
printf 'int main() {\r\n  return 0;\r\n}\r\n' >"$source_file"
before="$(od -An -tx1 "$source_file")"

"$exe" "$scratch/E2E.vnb" &
pid=$!
window="$(main_window "$pid")"
[ -n "$window" ] || { echo "no main window" >&2; exit 1; }
sleep 1
xdotool windowfocus --sync "$window"
open_file_page "$window" "$source_file"
xdotool type --window "$window" --delay 20 "// typed, never saved"
sleep 0.3
kill -TERM "$pid"
wait_for_exit "$pid" "the program did not end on SIGTERM"
pid=""

[ "$(od -An -tx1 "$source_file")" = "$before" ] ||
  { echo "the signal wrote the file:" >&2; od -c "$source_file" >&2; exit 1; }
if [ -n "$(find "$VORLAN_TEMP_DIR" -mindepth 1 -name 'own-*' -print -quit)" ]; then
  echo "the working folder was left behind" >&2
  find "$VORLAN_TEMP_DIR" >&2
  exit 1
fi
kept="$(find "$scratch/recovered" -name 'unsaved-*-hello.cpp.txt' 2>/dev/null | head -n1)"
[ -n "$kept" ] || { echo "the page's text was not kept" >&2; ls -lR "$scratch" >&2; exit 1; }
head -n1 "$kept" | grep -qxF "File: $source_file" ||
  { echo "the kept file does not name the page's file:" >&2; cat "$kept" >&2; exit 1; }
grep -qF "// typed, never savedint main() {" "$kept" ||
  { echo "the typed text is not in the kept file:" >&2; cat "$kept" >&2; exit 1; }

# The next start names the kept file once: it marks the file as announced ("kept-..."), then
# shows an information box captioned "Vorlan". The main window is captioned "Vorlan" too until
# its database is open, so the box is told by staying: it waits for the user.
"$exe" "$scratch/E2E.vnb" &
pid=$!
for _ in $(seq 1 150); do  # up to 30 seconds: a loaded machine starts slowly
  ls "$scratch/recovered" | grep -q '^kept-.*-hello\.cpp\.txt$' && break
  sleep 0.2
done
ls "$scratch/recovered" | grep -q '^kept-.*-hello\.cpp\.txt$' ||
  { echo "the kept file was not marked as announced" >&2; exit 1; }
shown=0
for _ in $(seq 1 150); do
  if captions | grep -qx "Vorlan"; then shown=$((shown + 1)); else shown=0; fi
  [ "$shown" -ge 5 ] && break  # still there a second later
  sleep 0.2
done
[ "$shown" -ge 5 ] || { echo "the next start did not name the kept text" >&2; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
