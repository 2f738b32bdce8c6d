#!/usr/bin/env bash
# The bash completion of vorlan-kb, sourced into this shell and asked as bash asks it: commands
# and options as the program's --help names them, databases and exchange files where a command
# wants them, and the syntax names of the schemes beside the executable, quoted for the shell.
# The zsh completion is at least a script zsh reads without an error.
#   completion_test.sh VORLAN_KB BASH_SCRIPT ZSH_SCRIPT
set -euo pipefail
kb="$(readlink -f "$1")"
script="$(readlink -f "$2")"
zsh_script="$(readlink -f "$3")"
fail() { echo "$*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/work/sub dir"
ln -s "$kb" "$scratch/bin/vorlan-kb"
export PATH="$scratch/bin:$PATH"
cd "$scratch/work"
touch notes.vnb OLD.VNB topics.vnx readme.txt

# shellcheck source=/dev/null
source "$script"
[ "$(complete -p vorlan-kb)" = "complete -F _vorlan_kb vorlan-kb" ] ||
  fail "not registered: $(complete -p vorlan-kb 2>&1)"

# The completions bash would offer for the words given, the last being the one under the caret.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _vorlan_kb
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}
expect() {  # expected (lines), words...
  local expected="$1"
  shift
  local got
  got="$(offered "$@")"
  [ "$got" = "$(printf '%s\n' "$expected" | sed '/^$/d' | sort)" ] ||
    fail "vorlan-kb ${*:2}: offered [$(echo $got)], wanted [$(echo $expected)]"
}
expect_some() {  # wanted (lines), words...: each wanted line is among the offers
  local wanted="$1" line got
  shift
  got="$(offered "$@")"
  while IFS= read -r line; do
    grep -qxF -- "$line" <<<"$got" || fail "vorlan-kb ${*:2}: '$line' not offered in [$(echo $got)]"
  done <<<"$wanted"
}

commands="$(vorlan-kb --help | sed -nE 's/^  ([a-z][a-z-]*)( .*)?$/\1/p' | sort -u)"
[ "$(wc -l <<<"$commands")" -ge 15 ] || fail "the help names too few commands: $commands"
expect "$commands" vorlan-kb ""
expect $'pack\npasswd' vorlan-kb pa
expect $'--help\n--version' vorlan-kb --
# Options of the command at hand only.
expect $'--folder\n--keywords\n--name\n--syntax\n--wait' vorlan-kb add notes.vnb --
expect $'--case\n--content\n--keywords\n--titles\n--words' vorlan-kb search notes.vnb x --
expect '--days' vorlan-kb deleted notes.vnb --d
# Databases (either case) and folders where the database goes; exchange files after it.
expect $'OLD.VNB\nnotes.vnb\nsub dir' vorlan-kb list ""
expect $'sub dir\ntopics.vnx' vorlan-kb import notes.vnb ""
expect 'sub dir' vorlan-kb extract notes.vnb ""
expect 'sub dir' vorlan-kb export notes.vnb --markdown ""
expect $'sub dir\ntopics.vnx' vorlan-kb export notes.vnb --folder 'A\B' ""
# Option values, counted past: a value is not the database.
expect $'add\nreplace\nskip' vorlan-kb import notes.vnb topics.vnx --on-clash ""
expect 'imported-flat' vorlan-kb import notes.vnb topics.vnx --placement imported-
expect '' vorlan-kb add notes.vnb --name ""
# Syntax names from the schemes, quoted so that the shell passes each as one word.
expect_some $'C++\\ \\(Builder\\)\nC\nC#' vorlan-kb add notes.vnb --syntax C
expect 'Python' vorlan-kb add notes.vnb --keywords k --syntax Py
expect 'Shell\ Script' vorlan-kb add notes.vnb --syntax Shell
[ "$(eval "printf '%s' $(offered vorlan-kb add notes.vnb --syntax 'C++')")" = 'C++ (Builder)' ] ||
  fail "the quoted syntax name does not read back as 'C++ (Builder)'"

if command -v zsh >/dev/null; then
  zsh -n "$zsh_script" || fail "zsh cannot read $zsh_script"
fi
echo "completion: ok"
