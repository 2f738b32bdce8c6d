#!/usr/bin/env bash
# End-to-end under a virtual X server: a copy of the example database gets a topic full of links
# to "Read a whole file" (vorlan-kb add); vorlan opens it, the End key in the tree loads that
# topic, a click on a link loads the linked topic, Alt+Left goes back, and the window is closed.
# The history member of the saved file (vorlan-kb extract) then holds the linked topic first and
# the links topic second, each naming its line of the tree member, and the node remembered as
# selected at the close is the links topic again.
#   e2e_links.sh VORLAN_EXE VORLAN_KB_EXE EXAMPLE.vnb
# Run it under xvfb-run (CTest does: see CMakeLists.txt).
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"
exe="$1"
kb="$2"
example="$3"
private_session
cp "$example" "$scratch/Links.vnb"
target="$("$kb" list "$scratch/Links.vnb" | awk -F'\t' '$3 == "Read a whole file" {print $1}')"
[ -n "$target" ] || { echo "the example has no topic 'Read a whole file'" >&2; exit 1; }
address="$(printf 'vnk://%04X' "$target")"
# Lines of links side by side ("(" ends a link word without being part of the next one), so
# that a click anywhere on the text lands on a link or right beside one.
line=""
for _ in $(seq 1 40); do line="$line$address("; done
for _ in $(seq 1 60); do echo "$line"; done | "$kb" add "$scratch/Links.vnb" --name "Zz Links"

start_main_window "$exe" "$scratch/Links.vnb"
# The tree is on the left: a click on it gives it the focus, End loads its last row, the links
# topic (topics follow the folders under the root).
for _ in 1 2 3 4 5; do
  xdotool mousemove --window "$window" 30 120 click 1
  xdotool key --window "$window" End
  for _ in $(seq 1 15); do
    shown_more_than "Zz Links" 0 && break 2
    sleep 0.2
  done
done
wait_until "End in the tree did not load 'Zz Links'" shown_more_than "Zz Links" 0
follow_link "$window" "Read a whole file"
before="$(shown_count "Zz Links")"
xdotool key --window "$window" alt+Left
wait_until "Alt+Left did not go back to the links topic" shown_more_than "Zz Links" "$before"
# A question at close (backup) is answered No.
close_through_menu "$window" n

"$kb" extract "$scratch/Links.vnb" "$scratch/members"
hst="$(ls "$scratch"/members/*.hst 2>/dev/null | head -n1)"
vnk="$(ls "$scratch"/members/*.vnk | head -n1)"
[ -n "$hst" ] || { echo "no history in the saved file" >&2; exit 1; }
mapfile -t entries < <(tr -d '\r' <"$hst")
mapfile -t nodes < <(tr -d '\r' <"$vnk" | sed 's/^\t*//')
[ "${#entries[@]}" -ge 2 ] || { echo "history: ${entries[*]}" >&2; exit 1; }
first="${nodes[${entries[0]}]}"
second="${nodes[${entries[1]}]}"
[ "$first" = "${target}_Read a whole file" ] ||
  { echo "the link was not followed: first history entry '$first'" >&2; exit 1; }
case "$second" in
  *"_Zz Links") ;;
  *) echo "second history entry '$second'" >&2; exit 1 ;;
esac
# Back showed the links topic again: it is the node the close remembered as selected.
last="$(iconv -f UTF-16LE -t UTF-8 "$VORLAN_REGISTRY_FILE" | tr -d '\r' |
  sed -n '/MRU\\Node\]/,/^\[/p' | sed -n 's/^"Index"=dword://p')"
[ -n "$last" ] && [ "$((16#$last))" = "${entries[1]}" ] ||
  { echo "Back did not return to the links topic (last node '$last')" >&2; exit 1; }
echo "ok"
