#!/usr/bin/env bash
# Writes the network class list (classes.dat) and student list (students.dat) from a plain list,
# and an empty RECORDS.DAT of the teacher's where the folder has none (docs/teachers.md, Class
# files). The teacher runs it, from the repository's folder:
#
#   bash scripts/make-class-files.sh [--offset N] <list> <folder>
#
# The work is done by the class tools' program, build/pemberic-class make-files, through the
# program's own checks of every file and folder; this script only starts it, building it first
# when the build has not made it yet (the build's output goes to the error output, so that the
# standard output holds only what the tool says).
set -euo pipefail
repository="$(cd "$(dirname -- "$0")/.." && pwd)"
tool="$repository/build/pemberic-class"
if [ ! -x "$tool" ]; then
  echo "Building the class tools first (bash scripts/build.sh pemberic-class)..." >&2
  if ! bash "$repository/scripts/build.sh" pemberic-class >&2 || [ ! -x "$tool" ]; then
    echo "The class tools could not be built (see above); nothing was written. Run" \
         "bash scripts/run.sh from $(printf '%q' "$repository"), then this command again." >&2
    exit 1
  fi
fi
exec "$tool" make-files "$@"
