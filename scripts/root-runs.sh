# Sourced by the scripts that name a command for their reader to run (scripts/build.sh,
# scripts/run.sh, scripts/class-tool.sh; the install, in the class tool, words its own the same
# way).

# Whether a word can stand in a printed command, by the program's own rule (PrintableWord in
# src/platform/message_words.h): all of it UTF-8, and no control character (a line break, a
# tab), format character (a direction mark) or line or paragraph separator in it. Any other would
# need $'...', which dash reads as a `$` and a backslash: the name of a folder another account
# could make.
printable_word() {
  printf '%s' "$1" | iconv -f UTF-8 -t UTF-8 > /dev/null 2>&1 || return 1
  # Only a search that ran and found none of them passes: a grep that cannot search says no.
  local found=0
  printf '%s' "$1" | LC_ALL=C.UTF-8 grep -qzP '[\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{Co}\p{Cn}\p{Cs}]' ||
    found=$?
  [ "$found" -eq 1 ]
}

# A word as a message names it: quoted for the shell where it can stand in a command (coreutils'
# printf quotes as ls --quoting-style=shell-escape quotes a name), else in double quotes with
# every byte but letters, digits and "/._ -" as \xNN: words, never a word of a command.
shown_word() {
  if printable_word "$1"; then
    env printf '%q' "$1"
    return
  fi
  local LC_ALL=C word=$1 shown='' c i
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    case $c in
      [a-zA-Z0-9/._\ -]) shown+=$c ;;
      *) shown+=$(printf '\\x%02x' "'$c") ;;
    esac
  done
  printf '"%s"' "$shown"
}

# The words said in place of a command that would name the word given: which word, and that its
# owner renames it to a name of plain characters first.
no_command_for() {
  echo "  No command is given here: $(shown_word "$1") holds a character that no command can" \
       "carry as it is (a control character, a line break, a format character or a byte that" \
       "is not UTF-8), which a shell could read as another name; its owner renames it to a" \
       "name of plain characters (letters, digits, '.', '-' and '_') first." >&2
}

# Writes, on the error output, the command given (its words quoted for the shell) as this account
# has root run it: through sudo where sudo is installed, else as root itself. The words are quoted
# by coreutils' printf, as ls --quoting-style=shell-escape quotes a name; a word that would need
# $'...' makes no command, only words.
root_runs() {
  local command word
  for word in "$@"; do
    if ! printable_word "$word"; then
      no_command_for "$word"
      return
    fi
  done
  command=$(env printf ' %q' "$@")
  if command -v sudo > /dev/null; then
    echo "    sudo${command}" >&2
  else
    echo "  sudo is not installed here: as root (su -, or a root login), run" >&2
    echo "   ${command}" >&2
  fi
}
