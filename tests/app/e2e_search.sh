#!/usr/bin/env bash
# End-to-end under a virtual X server: open the example database, press Ctrl+Shift+F, type a word
# of a topic's name into the Find Topics dialog and press Return. The search lands on the topic
# with the word selected in its name: typing replaces just that word, F6 saves, Vorlan > Exit
# closes (answering Yes to the backup question), and vorlan-kb finds the topic renamed in the
# saved file.
#   e2e_search.sh VORLAN_EXE VORLAN_KB_EXE EXAMPLE.vnb
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"
exe="$1"
kb="$2"
example="$3"
private_session
db="$scratch/S.vnb"
cp "$example" "$db"
"$kb" list "$db" | grep -q "	Scope guard	" ||
  { echo "the example has no topic 'Scope guard'" >&2; exit 1; }

start_main_window "$exe" "$db"
find_topic GUARD "Scope guard"

# Keys go through the server to the focused window from here on (shortcuts need it active).
xdotool windowfocus --sync "$window"
# The name field has the focus with "guard" selected: typing replaces it.
xdotool type --delay 20 "fence"
xdotool key F6
wait_until "the name was not saved as 'Scope fence' (the word was not selected)" \
  saved_as "$db" "Scope fence"
# Closing asks whether to back up the database (never backed up): Y answers Yes.
close_through_menu "$window" y
"$kb" list "$db" | grep -q "^8	.*	Scope fence	" || {
  echo "the search did not land on 'Scope guard' with the word selected; topics now:" >&2
  "$kb" list "$db" >&2
  exit 1
}
"$kb" search "$db" fence --titles | grep -q "^8	" ||
  { echo "vorlan-kb search does not find the renamed topic" >&2; exit 1; }
echo "ok"
