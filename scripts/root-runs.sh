# Sourced by the scripts that name a command root runs (scripts/build.sh; the install, in the class
# tool, words its own the same way).

# Writes, on the error output, the command given (its words quoted for the shell) as this account
# has root run it: through sudo where sudo is installed, else as root itself. The words are quoted
# by coreutils' printf, as ls --quoting-style=shell-escape quotes a name (bash's own %q writes a
# word in $'...' whole, which a shell without $'...', dash, would read as code).
root_runs() {
  local command
  command=$(env printf ' %q' "$@")
  if command -v sudo > /dev/null; then
    echo "    sudo${command}" >&2
  else
    echo "  sudo is not installed here: as root (su -, or a root login), run" >&2
    echo "   ${command}" >&2
  fi
}
