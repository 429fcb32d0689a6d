#!/usr/bin/env bash
# Writes the network class list (classes.dat) and student list (students.dat) from a plain list,
# in the fixed-length layout the network login reads (docs/record-files.md, "The network lists").
#
# Usage: scripts/make-class-files.sh [--offset N] <list> <folder>
#
# The list has one entry a line; blank lines and lines that begin with # are skipped:
#   class   <number 1-98> <passing percent 1-100> <class name, up to 25 characters>
#   student <number 1-99> <password of 1-6 letters A-Z and digits, or -> <name, up to 21 characters>
# Each student belongs to the class above it. Passwords are stored scrambled: each character's
# code plus the password offset (--offset, 1 to 127, by default 7), which must equal the
# records/passwordOffset setting of every computer that runs the program.
#
# The folder is the shared folder above the program's folder. Nothing is written unless the
# whole list is sound and each file already there is a network list (a wrong folder must not
# turn a single-computer STUDENTS.DAT into network records); then both files are replaced
# (written in place, so a file keeps its owner, permissions and links). A byte-order mark at the
# start of the list is skipped.
set -euo pipefail
export LC_ALL=C.UTF-8 # lengths count characters, not bytes

offset=7
if [ "${1:-}" = --offset ]; then
  offset=${2:-}
  shift 2 || true
fi
if [ $# -ne 2 ] || ! [[ $offset =~ ^[0-9]{1,3}$ ]] || ((10#$offset < 1 || 10#$offset > 127)); then
  echo "Usage: $0 [--offset N (1-127)] <list> <folder>" >&2
  exit 2
fi
offset=$((10#$offset))
list=$1
folder=$2
[ -f "$list" ] || { echo "No list at $list." >&2; exit 1; }
[ -d "$folder" ] || { echo "No folder at $folder." >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
classes="$work/classes"
students="$work/students"
: > "$classes"
: > "$students"

line_number=0
problem() {
  echo "$list, line $line_number: $*" >&2
  exit 1
}

# A number from 1 to the maximum, without sign or blanks.
number_in() {
  [[ $1 =~ ^[0-9]{1,3}$ ]] && ((10#$1 >= 1 && 10#$1 <= $2))
}

# Text in the code page of the files, blank-padded to the width (the text is checked to fit).
text_field() {
  printf '%s' "$1" | iconv -f UTF-8 -t CP1252
  printf '%*s' $(($2 - ${#1})) ''
}

# A name: not empty, no longer than the field, every character in the files' code page.
check_name() {
  [ -n "$1" ] || problem "the $3 has no name"
  ((${#1} <= $2)) || problem "\"$1\" is longer than $2 characters"
  printf '%s' "$1" | iconv -f UTF-8 -t CP1252 > /dev/null 2>&1 ||
    problem "\"$1\" holds a character the files cannot store"
}

class=""
declare -A class_seen student_seen
while IFS= read -r line || [ -n "$line" ]; do
  line_number=$((line_number + 1))
  line=${line%$'\r'}
  ((line_number > 1)) || line=${line#$'\xef\xbb\xbf'} # editors that save "UTF-8 with BOM"
  [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
  read -r kind number third name <<< "$line" || true
  case $kind in
    class)
      # Class 99 is the single computer's: a network class of that number would find no records.
      number_in "$number" 98 || problem "a class number is 1 to 98"
      number_in "$third" 100 || problem "a passing percent is 1 to 100"
      check_name "$name" 25 class
      class=$((10#$number))
      [ -z "${class_seen[$class]:-}" ] || problem "class $class is listed twice"
      class_seen[$class]=1
      # Name (25), two unread blanks, percent (3, left-aligned), class number (2).
      { text_field "$name" 25; printf '  %-3d%02d' $((10#$third)) "$class"; } >> "$classes"
      ;;
    student)
      [ -n "$class" ] || problem "a student comes before any class"
      number_in "$number" 99 || problem "a student number is 1 to 99"
      check_name "$name" 21 student
      student=$((10#$number))
      [ -z "${student_seen[$class.$student]:-}" ] ||
        problem "student $student is listed twice in class $class"
      student_seen[$class.$student]=1
      if [ "$third" = - ]; then
        password=""
      elif [[ $third =~ ^[A-Za-z0-9]{1,6}$ ]]; then
        password=${third^^} # the password box turns letters into capitals
      else
        problem "a password is 1 to 6 letters A-Z and digits 0-9, or - for none"
      fi
      # Name (21), student number (2, left-aligned), class number (2), password (6).
      {
        text_field "$name" 21
        printf '%-2d%02d' "$student" "$class"
        for ((i = 0; i < ${#password}; i++)); do
          printf "\\$(printf '%03o' $(($(printf '%d' "'${password:i:1}") + offset)))"
        done
        printf '%*s' $((6 - ${#password})) ''
      } >> "$students"
      ;;
    *)
      problem "an entry begins with \"class\" or \"student\""
      ;;
  esac
done < "$list"
[ -s "$classes" ] || { echo "$list lists no class." >&2; exit 1; }

# The files as the folder spells them, if they are there already (the program matches names
# without regard to case).
target() {
  local found
  found=$(find "$folder" -maxdepth 1 -iname "$1" -print -quit)
  echo "${found:-$folder/$1}"
}
# Whether the file holds records of the length given whose class field (the two characters at
# the offset given) is a network class, 01 to 98. A single-computer roster (25-character records
# of class 99) fails this even where its length happens to be a multiple of the network one.
network_list() (
  export LC_ALL=C # characters are bytes here
  local file=$1 length=$2 class_at=$3 content size
  size=$(stat -c %s "$file")
  ((size % length == 0)) || exit 1
  content=$(cat "$file" 2> /dev/null; echo .)
  content=${content%.}
  ((${#content} == size)) || exit 1 # a NUL byte, or the file changed meanwhile
  for ((at = 0; at < size; at += length)); do
    [[ ${content:at + class_at:2} =~ ^(0[1-9]|[1-8][0-9]|9[0-8])$ ]] || exit 1
  done
)

classes_file=$(target classes.dat)
students_file=$(target students.dat)
refuse() {
  echo "$1 is not a network $2 list ($3-character records), so it was not replaced;" \
       "nothing was written. Is $folder the shared folder of the network classes?" >&2
  exit 1
}
if [ -e "$classes_file" ] || [ -L "$classes_file" ]; then
  [ -f "$classes_file" ] && network_list "$classes_file" 32 30 || refuse "$classes_file" class 32
fi
if [ -e "$students_file" ] || [ -L "$students_file" ]; then
  [ -f "$students_file" ] && network_list "$students_file" 31 23 ||
    refuse "$students_file" student 31
fi
cat "$classes" > "$classes_file"
cat "$students" > "$students_file"

# "1 class record", "2 class records".
records() {
  local count=$(($(stat -c %s "$1") / $2))
  if ((count == 1)); then echo "1 $3 record"; else echo "$count $3 records"; fi
}
echo "Wrote $(records "$classes" 32 class) to $classes_file and" \
     "$(records "$students" 31 student) to $students_file."
