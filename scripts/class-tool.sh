#!/usr/bin/env bash
# Starts the class tools' program in the mode and with the arguments given
# (src/records/class_tools/class_tools.h): the one PEMBERIC_CLASS_TOOL names when it is set (the
# tests name the tool they built), else build/pemberic-class, built first when the build has not
# made it yet or when a source of the program has changed since it was built (a pull, say), so
# that the tool run is the one the sources describe. The build's output goes to the error output,
# so that the standard output holds only what the tool says. The teacher's commands,
# make-class-files.sh and copy-network-class.sh, start it.
set -euo pipefail
repository="$(cd "$(dirname -- "$0")/.." && pwd)"
source "$repository/scripts/root-runs.sh"
if [ -n "${PEMBERIC_CLASS_TOOL:-}" ]; then
  if [ ! -f "$PEMBERIC_CLASS_TOOL" ] || [ ! -x "$PEMBERIC_CLASS_TOOL" ]; then
    echo "PEMBERIC_CLASS_TOOL names $(shown_word "$PEMBERIC_CLASS_TOOL"), which is no program" \
         "this account may run; nothing was changed. Name the built class tool" \
         "(build/pemberic-class), or unset it: unset PEMBERIC_CLASS_TOOL" >&2
    exit 1
  fi
  exec "$PEMBERIC_CLASS_TOOL" "$@"
fi
tool="$repository/build/pemberic-class"
changed=
if [ -x "$tool" ]; then
  changed=$(cd "$repository" && find src cmake CMakeLists.txt -type f -newer "$tool" -print \
    -quit 2>/dev/null || true)
fi
if [ ! -x "$tool" ] || [ -n "$changed" ]; then
  if [ -n "$changed" ]; then
    echo "Bringing the class tools up to date first ($changed changed since they were built:" \
         "bash scripts/build.sh pemberic-class)..." >&2
  else
    echo "Building the class tools first (bash scripts/build.sh pemberic-class)..." >&2
  fi
  if ! bash "$repository/scripts/build.sh" pemberic-class >&2 || [ ! -x "$tool" ]; then
    echo "The class tools could not be built (see above); nothing was changed. Run" \
         "bash scripts/run.sh from $(shown_word "$repository"), then this command again." >&2
    exit 1
  fi
  # Up to date now, though a change to a source it does not use leaves it as it was: it is
  # marked as built after every source, so that the next run builds nothing.
  touch -c -- "$tool"
fi
exec "$tool" "$@"
