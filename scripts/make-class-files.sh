#!/usr/bin/env bash
# Writes the network class list (classes.dat) and student list (students.dat) from a plain list,
# and an empty RECORDS.DAT of the teacher's where the folder has none (docs/teachers.md, Class
# files). The teacher runs it, from the repository's folder:
#
#   bash scripts/make-class-files.sh [--offset N] [--drop] <list> <folder>
#
# The work is done by the class tools' program, build/pemberic-class make-files, through the
# program's own checks of every file and folder; this script only starts it (scripts/class-tool.sh).
exec bash "$(dirname -- "$0")/class-tool.sh" make-files "$@"
