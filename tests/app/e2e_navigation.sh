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

trace="$scratch/trace"
VORLAN_TRACE_STARTUP=1 "$exe" "$db" 2>"$trace" &
pid=$!

# shown_count NAME: how many times the window has shown the topic NAME so far.
shown_count() { grep -cxF "vorlan-topic $1" "$trace" || true; }
# wait_until WHAT COMMAND...: runs COMMAND every 0.2 s for up to 30 s until it succeeds;
# otherwise says WHAT did not happen and fails the script.
wait_until() {
  local what="$1"
  shift
  for _ in $(seq 1 150); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "vorlan ended while waiting: $what" >&2; exit 1; }
    sleep 0.2
  done
  echo "$what" >&2
  xdotool search --onlyvisible --pid "$pid" --name "." getwindowname %@ 2>/dev/null >&2 || true
  echo "trace:" >&2
  cat "$trace" >&2
  exit 1
}
shown_more_than() { [ "$(shown_count "$1")" -gt "$2" ]; }
tree_painted() { grep -q ' tree-painted$' "$trace"; }
find_dialog() {
  dialog="$(xdotool search --onlyvisible --pid "$pid" --name '^Find Topics$' 2>/dev/null |
    head -n1 || true)"
  [ -n "$dialog" ]
}
saved_as() { "$kb" list "$db" 2>/dev/null | grep -q "	$1	"; }

window="$(main_window "$pid")"
[ -n "$window" ] || { echo "no main window" >&2; exit 1; }
wait_until "the tree was never painted" tree_painted
xdotool windowfocus --sync "$window"

# Find: the dialog takes the word, Return lands on the topic.
xdotool key ctrl+shift+f
wait_until "Ctrl+Shift+F showed no 'Find Topics' dialog" find_dialog
# The modal dialog takes the keyboard once the toolkit has shown it, which the window system
# cannot tell: the word is typed again (over what the field holds) until Return closes the
# dialog.
for _ in $(seq 1 20); do
  find_dialog || break
  xdotool key ctrl+a
  xdotool type --delay 20 "quokka"
  xdotool key Return
  for _ in $(seq 1 30); do
    find_dialog || break
    shown_more_than "Zz Links quokka" 0 && break
    sleep 0.2
  done
  shown_more_than "Zz Links quokka" 0 && break
done
wait_until "the search did not land on 'Zz Links quokka'" shown_more_than "Zz Links quokka" 0

# The word is selected in the name field, which has the focus: typing replaces just the word.
xdotool windowfocus --sync "$window"
xdotool type --delay 20 "wombat"
xdotool key F6
wait_until "the name was not saved as 'Zz Links wombat' (the word was not selected)" \
  saved_as "Zz Links wombat"

# A click on the topic's text follows a link: a few positions a few pixels apart, so that one
# of them is on a link word.
eval "$(xdotool getwindowgeometry --shell "$window")"
followed=""
for dx in 0 3 6 9 12 15 18; do
  xdotool mousemove --window "$window" $((WIDTH * 7 / 10 + dx)) $((HEIGHT / 2)) click 1
  for _ in $(seq 1 10); do
    if shown_more_than "Read a whole file" 0; then followed=1; break; fi
    sleep 0.2
  done
  [ -n "$followed" ] && break
done
[ -n "$followed" ] || { echo "a click on the links did not load 'Read a whole file'" >&2; cat "$trace" >&2; exit 1; }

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
saved_as "Zz Links wombat" || { echo "the renamed topic is gone after the end" >&2; exit 1; }
echo "ok"
