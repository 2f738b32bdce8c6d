#!/usr/bin/env bash
# Each program's manual page against the program itself: the same options (and for vorlan-kb the
# same commands) as its --help lists, the version of the build, a page that renders without
# warnings; --help and --version answer without a display, and an unknown option fails with 2.
#   man_pages_test.sh MAN_DIR VERSION PROGRAM...
set -euo pipefail
mandir="$1"
version="$2"
shift 2
fail() { echo "$*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The "--name" options a text names, one per line.
long_options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }
# The roff source without comments and with its escaped dashes plain.
page_text() { grep -v '^\.\\"' "$1" | sed 's/\\-/-/g'; }
# The commands of a --help text: its lines "  COMMAND ..." (two blanks, then a word).
help_commands() { sed -nE 's/^  ([a-z][a-z-]*)( .*)?$/\1/p' | sort -u; }
# The commands of a page: the first word of each item (.TP) in its COMMANDS section.
page_commands() {
  awk '/^\.SH/ { inside = ($2 == "COMMANDS") } inside && item { print $2; item = 0 }
       inside && /^\.TP/ { item = 1 }' | sort -u
}
compare() {  # what, expected, actual
  if [ "$2" != "$3" ]; then
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2 || true
    fail "$1"
  fi
}

for exe in "$@"; do
  name="$(basename "$exe")"
  page="$mandir/$name.1"
  [ -f "$page" ] || fail "no manual page $page"

  # No display, no session bus: --help and --version must not need the window system.
  help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --help)" ||
    fail "$name --help failed"
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --version)" = "$name $version" ] ||
    fail "$name --version does not print '$name $version'"
  status=0
  QT_QPA_PLATFORM=offscreen "$exe" --no-such-option >/dev/null 2>"$scratch/err" || status=$?
  [ "$status" -eq 2 ] || fail "$name --no-such-option: exit $status, not 2"
  grep -q -- "--no-such-option" "$scratch/err" || fail "$name does not name the unknown option"

  compare "$name: the page's options differ from --help (< help, > page)" \
    "$(printf '%s\n' "$help" | long_options)" "$(page_text "$page" | long_options)"
  if [ "$name" = vorlan-kb ]; then
    compare "$name: the page's commands differ from --help (< help, > page)" \
      "$(printf '%s\n' "$help" | help_commands)" "$(page_commands <"$page")"
  fi
  grep -q "^\.TH .*\"Vorlan $version\"" "$page" || fail "$page does not carry version $version"

  # The page renders, without a warning from the formatter.
  rendered="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$scratch/warnings")" ||
    fail "man -l $page failed"
  [ ! -s "$scratch/warnings" ] || fail "$page: $(cat "$scratch/warnings")"
  printf '%s\n' "$rendered" | grep -q '^NAME' || fail "$page renders without a NAME section"
done
echo "man pages: ok"
