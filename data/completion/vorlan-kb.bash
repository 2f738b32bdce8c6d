# bash completion for vorlan-kb: commands, their options, databases (.vnb), exchange files (.vnx),
# folders where a command writes, and syntax names for --syntax.
#
# The commands and the options of each come from "vorlan-kb --help" (the same text the manual
# page is checked against), and the syntax names from the schemes beside the executable, so the
# completion follows the installed program.

# The --help text of the vorlan-kb being completed (the word typed, else the one on PATH).
_vorlan_kb_help() {
  local exe
  exe="$(type -P -- "${COMP_WORDS[0]}" 2>/dev/null)" || exe="$(type -P vorlan-kb 2>/dev/null)"
  [ -n "$exe" ] && "$exe" --help 2>/dev/null
}

# The command names: the lines "  COMMAND ..." of the help text.
_vorlan_kb_commands() {
  _vorlan_kb_help | sed -nE 's/^  ([a-z][a-z-]*)( .*)?$/\1/p' | sort -u
}

# The options the help text names for command $1: from its line to the next command's line.
_vorlan_kb_options() {
  _vorlan_kb_help | awk -v command="$1" '
    /^  [a-z]/ { inside = ($1 == command) }
    /^[^ ]/ { inside = 0 }
    inside { while (match($0, /--[a-z][a-z-]*/)) { print substr($0, RSTART, RLENGTH)
                                                   $0 = substr($0, RSTART + RLENGTH) } }' |
    sort -u
}

# The names of the syntax schemes beside the executable (the first "Name" of each scheme).
_vorlan_kb_syntaxes() {
  local exe dir scheme
  exe="$(type -P -- "${COMP_WORDS[0]}" 2>/dev/null)" || exe="$(type -P vorlan-kb 2>/dev/null)"
  [ -n "$exe" ] || return
  dir="$(dirname -- "$(readlink -f -- "$exe")")/syntaxschemes"
  for scheme in "$dir"/*.sch; do
    [ -f "$scheme" ] || continue
    sed -nE '/"Name"/ { s/^[[:space:]]*"Name":[[:space:]]*"(.*)",?[[:space:]]*$/\1/p; q }' "$scheme"
  done
}

# Adds to COMPREPLY the lines of standard input that start with $1, each quoted for the shell.
_vorlan_kb_add_matching() {
  local prefix="$1" line
  while IFS= read -r line; do
    [[ "$line" == "$prefix"* ]] && COMPREPLY+=("$(printf '%q' "$line")")
  done
}

# Folders that start with $1; with $2, also the files ending in it (in either case).
_vorlan_kb_files() {
  compopt -o filenames 2>/dev/null
  local IFS=$'\n'
  COMPREPLY+=($(compgen -d -- "$1"))
  [ -n "${2:-}" ] && COMPREPLY+=($(compgen -f -X "!*.@(${2}|${2^^})" -- "$1"))
  return 0
}

_vorlan_kb() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev="" command="" position=0 i word
  [ "$COMP_CWORD" -gt 0 ] && prev="${COMP_WORDS[COMP_CWORD - 1]}"
  COMPREPLY=()
  shopt -s extglob

  # The command and the number of the current word among the words that are not options or
  # option values (the command is 1, the database 2, ...).
  for ((i = 1; i < COMP_CWORD; i++)); do
    word="${COMP_WORDS[i]}"
    if [[ "$word" == --* ]]; then
      # Flags stand alone; every other option takes the next word as its value.
      case "$word" in
        --strong | --compatible) ;;
        --titles | --keywords | --content | --case | --words) [ "$command" = search ] || ((i++)) ;;
        *) ((i++)) ;;
      esac
      continue
    fi
    ((position++))
    [ "$position" -eq 1 ] && command="$word"
  done

  case "$prev" in
    --syntax)
      _vorlan_kb_add_matching "${cur//\\/}" < <(_vorlan_kb_syntaxes)
      return 0
      ;;
    --placement)
      COMPREPLY=($(compgen -W "imported original imported-flat root" -- "$cur"))
      return 0
      ;;
    --on-clash)
      COMPREPLY=($(compgen -W "add replace skip" -- "$cur"))
      return 0
      ;;
    --markdown | --html)
      _vorlan_kb_files "$cur"
      return 0
      ;;
    --name | --folder | --keywords | --wait | --days)
      return 0  # a value of the user's own
      ;;
  esac

  if [ -z "$command" ]; then
    if [[ "$cur" == -* ]]; then
      COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$(_vorlan_kb_commands)" -- "$cur"))
    fi
    return 0
  fi
  if [[ "$cur" == -* ]]; then
    COMPREPLY=($(compgen -W "$(_vorlan_kb_options "$command")" -- "$cur"))
    return 0
  fi
  case "$((position + 1)):$command" in
    2:*) _vorlan_kb_files "$cur" vnb ;;
    3:export | 3:import) _vorlan_kb_files "$cur" vnx ;;
    3:extract) _vorlan_kb_files "$cur" ;;
  esac
  return 0
}

complete -F _vorlan_kb vorlan-kb
