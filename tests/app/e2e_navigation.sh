#!/usr/bin/env bash
# End-to-end under a virtual X server: a copy of the example database gets a topic
# "Zz Links quokka" full of links to "Read a whole file" (vorlan-kb add). vorlan opens it;
# Ctrl+Shift+F, "quokka" and Return land on that topic with the word selected in its name
# (typing "wombat" replaces just the word, F6 saves it); a click on the topic's text follows a
# link to "Read a whole file"; Alt+Left goes back to the links topic. Each step waits for what
# the window shows: the topics it loads, named on its trace (VORLAN_TRACE_STARTUP), the dialog
# by its caption, the saved name in the file (vorlan-kb list).
#   e2e_navigation.sh VORLAN_EXE VORLAN_KB_EXE EXAMPLE.vnb
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"
exe="$1"
kb="$2"
example="$3"
private_session
db="$scratch/Nav.vnb"
cp "$example" "$db"
target="$("$kb" list "$db" | awk -F'\t' '$3 == "Read a whole file" {print $1}')"
[ -n "$target" ] || { echo "the example has no topic 'Read a whole file'" >&2; exit 1; }
address="$(printf 'vnk://%04X' "$target")"
# Lines of links side by side ("(" ends a link word without being part of the next one), so
# that a click anywhere on the text lands on a link or right beside one.
line=""
for _ in $(seq 1 40); do line="$line$address("; done
for _ in $(seq 1 60); do echo "$line"; done | "$kb" add "$db" --name "Zz Links quokka"

start_main_window "$exe" "$db"

# Find: the dialog takes the word, Return lands on the topic.
find_topic quokka "Zz Links quokka"

# The word is selected in the name field, which has the focus: typing replaces just the word.
xdotool windowfocus --sync "$window"
xdotool type --delay 20 "wombat"
xdotool key F6
wait_until "the name was not saved as 'Zz Links wombat' (the word was not selected)" \
  saved_as "$db" "Zz Links wombat"

# A click on the topic's text follows a link.
follow_link "$window" "Read a whole file"

# Back returns to the links topic (shown once before, under its new name).
before="$(shown_count "Zz Links wombat")"
xdotool key --window "$window" alt+Left
wait_until "Alt+Left did not go back to the links topic" shown_more_than "Zz Links wombat" "$before"
last="$(grep '^vorlan-topic ' "$trace" | tail -n1)"
[ "$last" = "vorlan-topic Zz Links wombat" ] ||
  { echo "the last topic shown is '$last'" >&2; exit 1; }

# The end: a termination signal ends the program the way the end of a session does.
kill -TERM "$pid"
wait_for_exit "$pid" "the program did not end on SIGTERM"
pid=""
saved_as "$db" "Zz Links wombat" || { echo "the renamed topic is gone after the end" >&2; exit 1; }
echo "ok"
