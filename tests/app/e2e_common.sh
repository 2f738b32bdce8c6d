# Shared steps of the end-to-end scripts that drive the real program under a virtual X server.
# Sourced, not run.

# private_session: makes $scratch, a private folder holding this run's settings file, temporary
# folder and runtime folder (all mode 0700), and removes it at exit, ending the program whose
# process id the script keeps in $pid.
private_session() {
  scratch="$(mktemp -d)"
  # The program ends before its folders go, so that its last writes land in a folder still there.
  trap 'kill "${pid:-}" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
  export VORLAN_REGISTRY_FILE="$scratch/user.reg"
  export VORLAN_TEMP_DIR="$scratch/tmp"
  export XDG_RUNTIME_DIR="$scratch/run"
  mkdir -p "$VORLAN_TEMP_DIR" "$XDG_RUNTIME_DIR"
  chmod 700 "$scratch" "$VORLAN_TEMP_DIR" "$XDG_RUNTIME_DIR"
  cd "$scratch"  # the program's current folder, where its file dialogs open
}

# Every search below that names a process passes --all: without it xdotool gives the windows
# that meet any one of the conditions, so every window of the process would match any caption.

# main_window PID: the main window of process PID, found by its caption, which names the open
# database (the splash, shown first, carries no such caption). Waits up to 30 seconds (a loaded
# machine starts slowly); empty when there is none.
main_window() {
  local found=""
  for _ in $(seq 1 150); do
    found="$(xdotool search --all --onlyvisible --pid "$1" --name '^Vorlan +\[' 2>/dev/null |
      head -n1 || true)"
    [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}

# wait_for_exit PID WHAT: waits up to 10 seconds for process PID (a child of this shell) to end;
# otherwise says WHAT went wrong and fails the script.
wait_for_exit() {
  for _ in $(seq 1 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$1" 2>/dev/null; then
    echo "$2" >&2
    exit 1
  fi
  wait "$1" || true
}

# start_traced EXE ARGS...: starts the program in the background with its trace on the file
# $trace (in $scratch); sets $pid.
start_traced() {
  trace="$scratch/trace"
  VORLAN_TRACE_STARTUP=1 "$@" 2>"$trace" &
  pid=$!
}

# start_main_window EXE ARGS...: start_traced, then waits until the main window has painted its
# tree and gives it the keyboard focus; sets $window to it. Fails the script when there is none.
start_main_window() {
  start_traced "$@"
  window="$(main_window "$pid")"
  [ -n "$window" ] || { echo "no main window" >&2; exit 1; }
  wait_until "the tree was never painted" tree_painted
  xdotool windowfocus --sync "$window"
}

# wait_until WHAT COMMAND...: runs COMMAND every 0.2 s for up to 30 s until it succeeds;
# otherwise says WHAT did not happen, shows the windows and the trace, and fails the script.
wait_until() {
  local what="$1"
  shift
  for _ in $(seq 1 150); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "vorlan ended while waiting: $what" >&2; exit 1; }
    sleep 0.2
  done
  echo "$what" >&2
  captions >&2 || true
  echo "trace:" >&2
  cat "$trace" >&2 || true
  exit 1
}

# shown_count NAME: how many times the window has shown the topic NAME so far (on its trace).
shown_count() { grep -cxF "vorlan-topic $1" "$trace" || true; }
# shown_more_than NAME N: the topic NAME has been shown more than N times.
shown_more_than() { [ "$(shown_count "$1")" -gt "$2" ]; }
# tree_painted: the main window has painted its tree.
tree_painted() { grep -q ' tree-painted$' "$trace"; }
# saved_as DB NAME: the saved file DB holds a topic named NAME ($kb is vorlan-kb).
saved_as() { "$kb" list "$1" 2>/dev/null | grep -q "	$2	"; }

# find_dialog: sets $dialog to the visible Find Topics dialog of process $pid; false when none.
find_dialog() {
  dialog="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Find Topics$' 2>/dev/null |
    head -n1 || true)"
  [ -n "$dialog" ]
}

# find_topic WORD NAME: Ctrl+Shift+F, WORD and Return in the Find Topics dialog, until the window
# shows the topic NAME. The modal dialog takes the keyboard once the toolkit has shown it, which
# the window system cannot tell: the word is typed again (over what the field holds) until
# Return closes the dialog.
find_topic() {
  local word="$1" name="$2" before
  before="$(shown_count "$name")"
  xdotool key ctrl+shift+f
  wait_until "Ctrl+Shift+F showed no 'Find Topics' dialog" find_dialog
  for _ in $(seq 1 20); do
    find_dialog || break
    xdotool key ctrl+a
    xdotool type --delay 20 "$word"
    xdotool key Return
    for _ in $(seq 1 30); do
      find_dialog || break
      shown_more_than "$name" "$before" && break
      sleep 0.2
    done
    shown_more_than "$name" "$before" && break
  done
  wait_until "the search for '$word' did not land on '$name'" shown_more_than "$name" "$before"
}

# follow_link WINDOW NAME: clicks the text of the topic shown in the main window WINDOW, which
# is full of links, until the window shows the linked topic NAME: a few positions a few pixels
# apart, so that one of them is on a link word.
follow_link() {
  local window="$1" name="$2" before dx
  before="$(shown_count "$name")"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  for dx in 0 3 6 9 12 15 18; do
    xdotool mousemove --window "$window" $((WIDTH * 7 / 10 + dx)) $((HEIGHT / 2)) click 1
    for _ in $(seq 1 10); do
      shown_more_than "$name" "$before" && return 0
      sleep 0.2
    done
  done
  echo "a click on the links did not load '$name'" >&2
  cat "$trace" >&2
  exit 1
}

# visible_ids: the visible windows of process $pid, sorted (an open menu is one of them).
visible_ids() { xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | sort; }

# open_menu WINDOW KEY: presses KEY (alt+v: the Vorlan menu, alt+f: File, alt+t: Topic) in the
# main window WINDOW until a window that was not shown before appears: the menu. (Counting
# windows is not enough: a tooltip shown before hides when the menu opens.)
open_menu() {
  local window="$1" key="$2" before
  xdotool windowfocus --sync "$window"
  before="$(visible_ids)"
  for _ in 1 2 3 4 5; do
    xdotool key --window "$window" "$key"
    for _ in $(seq 1 25); do
      [ -n "$(comm -13 <(echo "$before") <(visible_ids))" ] && return 0
      sleep 0.2
    done
    # As a user would: Escape leaves whatever took the key (the menu bar's own keyboard mode,
    # a pop-up list) before the next try.
    xdotool key --window "$window" Escape
    sleep 0.5
  done
  echo "$key opened no menu; windows:" >&2
  captions >&2
  exit 1
}

# close_through_menu WINDOW ANSWER: Vorlan > Exit; a question at the close ("Confirm": back up the
# database?) gets the key ANSWER. Waits for the program to end.
close_through_menu() {
  open_menu "$1" alt+v
  xdotool key x
  for _ in $(seq 1 50); do
    captions | grep -qx 'Confirm' && { xdotool key "$2"; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  wait_for_exit "$pid" "the window did not close"
  pid=""
}

# captions: the captions of the visible windows of process $pid, one a line.
captions() { xdotool search --all --onlyvisible --pid "$pid" --name '.' getwindowname %@ 2>/dev/null; }

# wait_for_caption CAPTION: waits up to 10 seconds for a window of process $pid captioned
# exactly CAPTION; otherwise lists the windows there are and fails the script.
wait_for_caption() {
  for _ in $(seq 1 50); do
    captions | grep -qx "$1" && return 0
    sleep 0.2
  done
  echo "no window captioned '$1'; windows:" >&2
  captions >&2
  exit 1
}

# open_file_page WINDOW FILE: File > Open File in the main window WINDOW of process $pid; the
# dialog takes the full path in its file name field. Returns with the focus in the new page.
open_file_page() {
  open_menu "$1" alt+f
  xdotool key o
  wait_for_caption "Open File"
  sleep 0.5
  xdotool type --delay 20 "$2"
  xdotool key Return
  for _ in $(seq 1 50); do
    captions | grep -qx "Open File" || break
    sleep 0.2
  done
  sleep 0.5
  xdotool windowfocus --sync "$1"
}

# wait_window NAME: the visible window of process $pid captioned exactly NAME (waits up to 10
# seconds); empty when there is none.
wait_window() {
  local found=""
  for _ in $(seq 1 50); do
    found="$(visible_window "$1")"
    [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}

# visible_window NAME: the visible window of process $pid captioned exactly NAME, at once;
# empty when there is none.
visible_window() {
  xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | head -n1 || true
}

# print_to_pdf WINDOW MENU_KEY PDF: the menu opened with MENU_KEY (alt+t: Topic, alt+f: File),
# its "&Print...", the print dialog's PDF button, and PDF typed into the file dialog's name field
# as a user does; fails the script unless PDF is written. PDF lies in $scratch, the program's
# current folder, where the file dialog opens: only its name is typed (a typed folder path
# opens the dialog's completion list, which can take a key on a loaded machine). A loaded machine
# may lose keys all the same, so the user tries again from whichever dialog is still open. Set XDG_CONFIG_HOME to a private folder first: the toolkit's file dialog
# restores its size from its own settings.
print_to_pdf() {
  local window="$1" menu="$2" pdf="$3" dialog files
  [ "$(dirname "$pdf")" = "$scratch" ] || { echo "print_to_pdf: $pdf is not in $scratch" >&2; exit 1; }
  for _ in 1 2 3 4; do
    files="$(visible_window 'Print to PDF')"
    if [ -z "$files" ]; then
      dialog="$(visible_window 'Print Selection')"
      if [ -z "$dialog" ]; then
        open_menu "$window" "$menu"
        xdotool key --window "$window" p
        dialog="$(wait_window 'Print Selection')"
        [ -n "$dialog" ] || { echo "$menu, Print... showed no print dialog" >&2; exit 1; }
      fi
      sleep 0.5
      xdotool windowfocus --sync "$dialog"
      xdotool key --window "$dialog" alt+d
      files="$(wait_window 'Print to PDF')"
      [ -n "$files" ] || continue  # the key was lost: the print dialog is still there
    fi
    # A click into the name field (above the file type row, at the dialog's bottom).
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$files")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 53)) click 1
    sleep 0.5
    xdotool key ctrl+a
    sleep 0.3
    xdotool type --delay 10 "$(basename "$pdf")"
    sleep 0.5
    xdotool key Return
    for _ in $(seq 1 75); do
      [ -s "$pdf" ] && break
      [ -n "$(visible_window 'Error')" ] && break
      sleep 0.2
    done
    [ -s "$pdf" ] && break
    # A name that went wrong: an error box or the file dialog may still be open; Escape closes
    # what is in front, and the next try starts from what is left.
    for _ in 1 2; do
      [ -n "$(visible_window 'Error')" ] || [ -n "$(visible_window 'Print to PDF')" ] || break
      xdotool key Escape
      sleep 0.5
    done
  done
  [ -s "$pdf" ] || { echo "no PDF written; windows:" >&2; captions >&2; exit 1; }
  sleep 0.5
}
