#!/usr/bin/env bash
# Copies one class of a network classroom into a folder of the teacher's own, as a single-computer
# class that the program opens there with Manage Student Records: the class's students (under
# class 99, the single computer's), the class's records as they are, and the program. Run again,
# it brings the same copy up to date.
#
# Usage: scripts/copy-network-class.sh <class folder> <class number 1-98> <copy folder>
#
# The class folder is the shared folder that holds classes.dat, students.dat and RECORDS.DAT, with
# the program in its Program folder (docs/teachers.md, Network mode). The script
#   - writes nothing but the copy folder: a missing one is made (0700); one that is there must be
#     this account's and empty, or this script's own copy of the same class (its mark, below);
#   - reads every list and record file before it changes anything, so a class that is not in the
#     list, or a file it may not read, changes nothing, and replaces the copy's files whole (built
#     in a scratch folder inside the copy folder, then renamed into place);
#   - reads only regular files, never through a link, and never waits: a pipe that a student put
#     at a file's name is refused before it is opened, and each file is opened without waiting
#     (O_NONBLOCK) and must still be the same regular file after it was read, so one swapped in
#     meanwhile cannot stop the script either;
#   - takes the program only when nobody but root, this account and the class folder's owner could
#     have put it there: the copy's program runs as the teacher;
#   - says the class's passing percent and which choice of the records window judges at it: a
#     single-computer start judges tests at 60 percent until one is chosen.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C # bytes are bytes
source "$(dirname -- "$0")/class-files-common.sh"

usage() {
  echo "Usage: $0 <class folder> <class number 1-98> <copy folder>" >&2
  exit 2
}
# Ends the script before anything has changed.
refuse() {
  echo "$*; nothing was changed." >&2
  exit 1
}

[ $# -eq 3 ] || usage
class_folder=$1
number=$2
copy=$3
[[ $number =~ ^[0-9]{1,2}$ ]] && ((10#$number >= 1 && 10#$number <= 98)) ||
  refuse "A network class number is 1 to 98, not \"$number\""
number=$((10#$number))
[ -d "$class_folder" ] || refuse "No folder at $class_folder"
[ -r "$class_folder" ] && [ -x "$class_folder" ] ||
  refuse "This account may not list the class folder $class_folder"
class_folder=$(cd -P -- "$class_folder" && pwd)

# No record file or list the program reads is longer than this (docs/record-files.md), and the
# program itself is far shorter.
max_bytes=$((64 << 20))
mark=.network-class-copy

# The file as the folder spells it (the program matches names without regard to case), or ""
# when there is none. A name in more than one spelling is refused: the program reads none of them.
found=""
find_file() {
  spellings_of "$1" "$2"
  ((${#spellings[@]} <= 1)) ||
    refuse "$1 holds $2 in more than one spelling ($spellings_shown), and the program reads none" \
           "of them"
  found=${spellings[0]:+$1/${spellings[0]}}
}

# What is at a name that is not a regular file, in words.
what_is() {
  case $(stat -c %F -- "$1") in
    fifo) echo "a pipe (FIFO)" ;;
    "symbolic link") echo "a symbolic link" ;;
    *) echo "a $(stat -c %F -- "$1")" ;;
  esac
}

# Checks that the name holds a regular file that is not a link and not longer than the bound;
# its device, inode and size in $identity.
identity=""
check_regular() {
  if [ -L "$1" ] || [ ! -f "$1" ]; then
    refuse "$1 is $(what_is "$1"), not a regular file: the script reads only the files themselves"
  fi
  identity=$(stat -c '%d:%i:%s' -- "$1")
  ((${identity##*:} <= max_bytes)) ||
    refuse "$1 is ${identity##*:} bytes long, longer than any file the program writes" \
           "(64 MiB): it is damage or a prank"
}

# Reads the regular file at the name without waiting and writes it out, as it was read, to the
# command given (which reads its standard input); the file must still be the same one after.
read_file() {
  local file=$1 said before
  shift
  check_regular "$file"
  before=${identity%:*}
  said=$( (dd if="$file" iflag=nonblock,nofollow bs=1M count=$((max_bytes >> 20)) status=none |
    "$@") 2>&1 >&3) || refuse "Could not read $file (${said##*: })"
  [ -f "$file" ] && [ ! -L "$file" ] && [ "$(stat -c '%d:%i' -- "$file")" = "$before" ] ||
    refuse "$file was replaced while it was read: run the script again"
} 3>&1

# The whole records of the given length of the file at the name, one line of hex digits each (a
# part of a record at the end is no record); the lines that match the pattern when one is given.
hex_records() {
  local file=$1 length=$2 pattern=${3:-}
  to_hex() {
    od -An -v -tx1 -w"$length" | tr -d ' ' | { grep -E "^[0-9a-f]{$((2 * length))}\$" || true; } |
      { grep -E "^${pattern:-}" || true; }
  }
  [ -z "$file" ] || read_file "$file" to_hex
}

# The hex of a two-character number field that the program reads as the number: from its first
# digit to the first character that is not one, blanks before it skipped ("05", " 5" and "5x"
# read as 5; "12" as 12).
field_pattern() {
  if (($1 >= 10)); then
    printf '3%s3%s' "${1:0:1}" "${1:1:1}"
  else
    printf '(303%d|203%d|3%d([0-24-9a-f][0-9a-f]|3[a-f]))' "$1" "$1" "$1"
  fi
}
# The number a field in hex reads as.
field_number() {
  local hex=$1 at=0 value=0
  while [ "${hex:at:2}" = 20 ]; do at=$((at + 2)); done
  while [[ ${hex:at:2} == 3[0-9] ]]; do
    value=$((value * 10 + ${hex:at+1:1}))
    at=$((at + 2))
  done
  echo "$value"
}
# Bytes from hex digits.
from_hex() { printf '%b' "$(sed 's/../\\x&/g' | tr -d '\n')"; }
# A name field in hex as text, without the blanks that pad it.
name_text() {
  local name
  name=$(printf '%s' "$1" | from_hex | iconv -c -f CP1252 -t UTF-8)
  printf '%s' "${name%"${name##*[! ]}"}"
}

# --- The class's files -------------------------------------------------------------------------
find_file "$class_folder" classes.dat
classes_file=$found
[ -n "$classes_file" ] ||
  refuse "$class_folder holds no class list (classes.dat): is it the shared folder of the" \
         "network classes, the folder above the program's?"
find_file "$class_folder" students.dat
students_file=$found
find_file "$class_folder" RECORDS.DAT
records_file=$found
program_file=$class_folder/Program/pemberic
[ -e "$program_file" ] || [ -L "$program_file" ] ||
  refuse "No program at $program_file, where the class's computers start it"
# Every file is looked at before any is read: a pipe at any name ends the script at once.
for file in "$classes_file" "$students_file" "$records_file" "$program_file"; do
  [ -z "$file" ] || check_regular "$file"
done
# The teacher runs the copy's program: whoever else could change the class's program, or put
# another in its place, would run their own program as the teacher. So the program and its folder
# must be root's, this account's or the class folder's owner's, and theirs alone to change, and
# the class folder may not let others rename what is in it (it is theirs alone, or sticky).
class_owner=$(stat -c %u -- "$class_folder")
trusted() {
  local path=$1 owner mode
  read -r owner mode < <(stat -c '%u %a' -- "$path")
  mode=$((8#$mode))
  if ((owner != 0 && owner != EUID && owner != class_owner)); then
    refuse "$path belongs to $(stat -c %U -- "$path"), who may put a program of their own in" \
           "the copy, which would run as this account: the class's program and its folder are" \
           "installed by the teacher or root"
  fi
  local mend="chmod go-w"
  if [ "$path" = "$class_folder" ]; then
    (((mode & 8#022) == 0 || (mode & 8#1000) != 0)) && return 0
    mend="chmod +t" # the sticky bit: each keeps what is theirs, as in the class folder's layout
  else
    (((mode & 8#022) == 0)) && return 0
  fi
  refuse "$path may be changed by accounts other than its owner (mode $(printf '%04o' "$mode"))," \
         "who could put a program of their own in the copy, which would run as this account;" \
         "the owner (or root) mends it with: $mend $(printf '%q' "$path")"
}
[ ! -L "$class_folder/Program" ] ||
  refuse "$class_folder/Program is a symbolic link: the copy takes the program only from the" \
         "class's own program folder"
for path in "$class_folder" "$class_folder/Program" "$program_file"; do
  trusted "$path"
done

# --- Reading everything before changing anything -------------------------------------------------
classes=$(hex_records "$classes_file" 32)
class_line=""
listed=()
while IFS= read -r line; do
  [ -n "$line" ] || continue
  listed_number=$(field_number "${line:60:4}")
  listed+=("$listed_number ($(name_text "${line:0:50}"))")
  [ -n "$class_line" ] || ((listed_number != number)) || class_line=$line
done <<< "$classes"
if [ -z "$class_line" ]; then
  ((${#listed[@]} > 0)) || refuse "Class $number is not in $classes_file, which lists no class"
  shown=$(printf ', %s' "${listed[@]}")
  refuse "Class $number is not in $classes_file; the classes there are ${shown#, }"
fi
class_name=$(name_text "${class_line:0:50}")
# The passing percent as the network login reads it: digits between blanks, 1 to 100, else 60.
percent_hex=${class_line:54:6}
percent_digits=$(printf '%s' "$percent_hex" | from_hex)
percent_digits=${percent_digits#"${percent_digits%%[! ]*}"}
percent_digits=${percent_digits%"${percent_digits##*[! ]}"}
percent=60
if [[ $percent_digits =~ ^[0-9]{1,3}$ ]] && ((10#$percent_digits >= 1 && 10#$percent_digits <= 100))
then
  percent=$((10#$percent_digits))
fi

class_field=$(field_pattern "$number")
# The class's students, each as a single computer's student: name and number, then class 99.
students=$(hex_records "$students_file" 31 ".{46}$class_field" | cut -c 1-46 | sed 's/$/3939/')
records=$(hex_records "$records_file" 25 ".{4}$class_field")

# --- The copy folder ---------------------------------------------------------------------------
# Only this script's own copy of the same class, or a folder this account made and left empty,
# is written: any other folder (the program's own, the home folder) holds files of its own.
copy_is_new=1
if [ -e "$copy" ] || [ -L "$copy" ]; then
  copy_is_new=0
  [ -d "$copy" ] && [ ! -L "$copy" ] || refuse "$copy is $(what_is "$copy"), not a folder"
  [ -O "$copy" ] || refuse "The folder $copy belongs to another account: name a folder of your own"
  if [ -f "$copy/$mark" ] && [ ! -L "$copy/$mark" ]; then
    earlier_folder=$(sed -n 's/^folder=//p' -- "$copy/$mark" | head -n 1)
    earlier_class=$(sed -n 's/^class=//p' -- "$copy/$mark" | head -n 1)
    [ "$earlier_folder" = "$class_folder" ] && [ "$earlier_class" = "$number" ] ||
      refuse "$copy is the copy of class $earlier_class of $earlier_folder: name another folder" \
             "for class $number of $class_folder"
  else
    # A scratch folder of a run that was stopped is this script's own.
    mapfile -t others < <(find "$copy" -mindepth 1 -maxdepth 1 ! -name '.copying.*' -printf '%f\n' |
      sort)
    if ((${#others[@]} > 0)); then
      shown=$(printf ', %s' "${others[@]:0:5}")
      ((${#others[@]} <= 5)) || shown+=", ..."
      refuse "$copy holds files that this script did not write (${shown#, }): name a new" \
             "folder, or one that is empty"
    fi
  fi
fi

# --- Writing the copy ----------------------------------------------------------------------------
work=""
cleanup() {
  [ -z "$work" ] || rm -rf -- "$work"
  # A copy folder this run made holds nothing yet when the run fails.
  if [ "$copy_is_new" = 1 ] && [ -d "$copy" ] && [ ! -f "$copy/$mark" ]; then
    rmdir -- "$copy" 2> /dev/null || true
  fi
}
trap cleanup EXIT
if [ "$copy_is_new" = 1 ]; then
  said=$(mkdir -m 700 -- "$copy" 2>&1) || {
    copy_is_new=0
    refuse "Could not make $copy (${said##*: })"
  }
else
  # The records are the teacher's alone to read, and the settings file there is trusted only in
  # a folder nobody else may change.
  chmod 700 -- "$copy"
fi
# What a run that was stopped left is put away first.
find "$copy" -mindepth 1 -maxdepth 1 -name '.copying.*' -exec rm -rf -- {} +
work=$(mktemp -d "$copy/.copying.XXXXXX")
copy_program() { cat > "$work/pemberic"; }
read_file "$program_file" copy_program
printf '%s' "$students" | from_hex > "$work/STUDENTS.DAT"
printf '%s' "$records" | from_hex > "$work/RECORDS.DAT"
{
  echo "# The copy of a network class that scripts/copy-network-class.sh makes and brings up to"
  echo "# date: it writes only into a folder that holds this mark for the same class."
  printf 'folder=%s\nclass=%d\n' "$class_folder" "$number"
} > "$work/$mark"
chmod 700 "$work/pemberic"
chmod 600 "$work/STUDENTS.DAT" "$work/RECORDS.DAT" "$work/$mark"
# A journal of an erase in the old copy belongs to the files being replaced: left beside the new
# ones, it would be finished on them at the next start.
find "$copy" -mindepth 1 -maxdepth 1 \
  \( -iname STUDENTS.DAT-journal -o -iname RECORDS.DAT-journal \) -delete
for file in "$mark" pemberic STUDENTS.DAT RECORDS.DAT; do
  mv -f -T -- "$work/$file" "$copy/$file"
done
rmdir -- "$work"
work=""

# --- What the teacher does next ------------------------------------------------------------------
count() {
  local n=$(($(stat -c %s "$copy/$1") / $2))
  if ((n == 1)); then echo "1 $3"; else echo "$n $3s"; fi
}
copy_path=$(cd -P -- "$copy" && pwd)
echo "Copied class $number, \"$class_name\", into $copy_path: $(count STUDENTS.DAT 25 student)" \
     "and $(count RECORDS.DAT 25 record)."
if ((percent == 60)); then
  echo "The class's tests pass at 60 percent, as the copy judges them when it starts."
elif ((percent > 60 && percent % 10 == 0)); then
  echo "The class's tests pass at $percent percent; the copy judges them at 60 percent until" \
       "told: in Records > Manage Student Records, click \"$percent %\" under Test Passing" \
       "Percent before Display or Print."
elif ((percent > 60)); then
  echo "The class's tests pass at $percent percent, which the copy cannot choose: in Records >" \
       "Manage Student Records, click \"$((percent / 10 * 10)) %\" under Test Passing Percent," \
       "the choice below it, and read the test scores themselves."
else
  echo "The class's tests pass at $percent percent, below the copy's lowest choice, 60 percent:" \
       "read the test scores themselves."
fi
echo "Start the copy with:"
printf '    PEMBERIC_SETTINGS=%q %q\n' "$copy_path/pemberic.ini" "$copy_path/pemberic"
