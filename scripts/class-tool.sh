#!/usr/bin/env bash
# Starts the class tools' program, build/pemberic-class, in the mode and with the arguments given
# (src/records/class_tools/class_tools.h), building it first when the build has not made it yet
# (the build's output goes to the error output, so that the standard output holds only what the
# tool says). The teacher's commands, make-class-files.sh and copy-network-class.sh, start it.
set -euo pipefail
repository="$(cd "$(dirname -- "$0")/.." && pwd)"
tool="$repository/build/pemberic-class"
if [ ! -x "$tool" ]; then
  echo "Building the class tools first (bash scripts/build.sh pemberic-class)..." >&2
  if ! bash "$repository/scripts/build.sh" pemberic-class >&2 || [ ! -x "$tool" ]; then
    echo "The class tools could not be built (see above); nothing was changed. Run" \
         "bash scripts/run.sh from $(printf '%q' "$repository"), then this command again." >&2
    exit 1
  fi
fi
exec "$tool" "$@"
