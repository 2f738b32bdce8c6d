# Shared steps of the end-to-end scripts that drive the real program under a virtual X server.
# Sourced, not run.

# private_session: makes $scratch, a private folder holding this run's settings file, temporary
# folder and runtime folder (all mode 0700), and removes it at exit, ending the program whose
# process id the script keeps in $pid.
private_session() {
  scratch="$(mktemp -d)"
  trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT
  export VORLAN_REGISTRY_FILE="$scratch/user.reg"
  export VORLAN_TEMP_DIR="$scratch/tmp"
  export XDG_RUNTIME_DIR="$scratch/run"
  mkdir -p "$VORLAN_TEMP_DIR" "$XDG_RUNTIME_DIR"
  chmod 700 "$scratch" "$VORLAN_TEMP_DIR" "$XDG_RUNTIME_DIR"
}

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

# captions: the captions of the visible windows of process $pid, one a line.
captions() { xdotool search --onlyvisible --pid "$pid" --name '.' getwindowname %@ 2>/dev/null; }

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
  xdotool key --window "$1" alt+f
  sleep 0.3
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
    found="$(xdotool search --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | head -n1 || true)"
    [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}

# print_to_pdf WINDOW MENU_KEY PDF: the menu opened with MENU_KEY (alt+t: Topic, alt+f: File),
# its "&Print...", the print dialog's PDF button, and PDF typed into the file dialog's name field
# as a user does; fails the script unless PDF is written. A loaded machine may lose the first try
# at the file dialog, so the user tries again. Set XDG_CONFIG_HOME to a private folder first: the
# toolkit's file dialog restores its size from its own settings.
print_to_pdf() {
  local window="$1" menu="$2" pdf="$3" dialog files
  xdotool key --window "$window" "$menu"
  sleep 0.3
  xdotool key --window "$window" p
  dialog="$(wait_window 'Print Selection')"
  [ -n "$dialog" ] || { echo "$menu, Print... showed no print dialog" >&2; exit 1; }
  xdotool windowfocus --sync "$dialog"
  xdotool key --window "$dialog" alt+d
  files="$(wait_window 'Print to PDF')"
  [ -n "$files" ] || { echo "the PDF button showed no file dialog" >&2; exit 1; }
  # A click into the name field (above the file type row, at the dialog's bottom).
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
}
