#!/usr/bin/env bash
# Writes the network class list (classes.dat) and student list (students.dat) from a plain list,
# and an empty RECORDS.DAT of the teacher's where the folder has none (docs/teachers.md, Class
# files). The teacher runs it, from the repository's folder, after the README's run command has
# built the class tools:
#
#   bash scripts/make-class-files.sh [--offset N] <list> <folder>
#
# The work is done by the class tools' program, build/pemberic-class make-files, through the
# program's own checks of every file and folder; this script only starts it.
set -euo pipefail
tool="$(cd "$(dirname -- "$0")/.." && pwd)/build/pemberic-class"
if [ ! -x "$tool" ]; then
  echo "The class tools are not built yet ($tool): run bash scripts/run.sh first, from" \
       "the repository's folder, and then this command again." >&2
  exit 1
fi
exec "$tool" make-files "$@"
