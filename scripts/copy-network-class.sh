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
#   - takes each file in the spelling the program uses: of a name in several spellings, the one
#     of root, this account or the class folder's owner, naming the others as ignored;
#   - reads only regular files, never through a link, and never waits: a pipe that a student put
#     at a file's name is refused before it is opened, and each file is opened once, without
#     waiting, and read through the descriptor that was checked (class-files-common.sh), so one
#     swapped in meanwhile is never read;
#   - makes every file and folder closed to others (umask 077), the teacher's alone;
#   - takes the program only when nobody but root, this account and the class folder's owner could
#     have put it there: the copy's program runs as the teacher;
#   - says the class's passing percent and which choice of the records window judges at it: a
#     single-computer start judges tests at 60 percent until one is chosen.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C # bytes are bytes
umask 077        # the copy is the teacher's alone from its first byte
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

mark=.network-class-copy
# The files are read into a scratch folder of this account's before anything is changed.
scratch=$(mktemp -d)
work=""
copy_is_new=0
cleanup() {
  rm -rf -- "$scratch"
  [ -z "$work" ] || rm -rf -- "$work"
  # A copy folder this run made holds nothing yet when the run fails.
  if [ "$copy_is_new" = 1 ] && [ -d "$copy" ] && [ ! -f "$copy/$mark" ]; then
    rmdir -- "$copy" 2> /dev/null || true
  fi
}
trap cleanup EXIT

# The file as the folder spells it (the program matches names without regard to case), or ""
# when there is none, chosen by the program's rule; the spellings it ignores are said.
find_file() {
  pick_spelling "$1" "$2"
  [ -z "$spelling_refusal" ] || refuse "$2: $spelling_refusal"
  [ -z "$spelling_ignored" ] || echo "$2: $spelling_ignored." >&2
}

# Checks that the name holds a regular file, not a link, looking at it without opening it.
check_regular() {
  local kind
  kind=$(stat -c %F -- "$1")
  [ "$kind" = "regular file" ] || [ "$kind" = "regular empty file" ] ||
    refuse "$1 is $(kind_words "$kind"), not a regular file: the script reads only the files" \
           "themselves"
}

# Reads the file into the scratch file of the name given (nothing when there is no file).
read_into() {
  : > "$scratch/$2"
  [ -z "$1" ] || read_class_file "$1" "$scratch/$2" || refuse "$read_problem"
}

# Of the records of the given length on the standard input (a part of a record at the end is no
# record), writes those whose two-character number field at the offset given reads as the number
# given, each cut to the length to keep and followed by the suffix. The program reads such a field
# from its first digit to the first character that is not one, blanks before it skipped ("05",
# " 5" and "5x" read as 5; "12" as 12).
class_records() {
  perl -e '
    use strict;
    use warnings;
    my ($length, $at, $number, $keep, $suffix) = @ARGV;
    binmode STDIN;
    binmode STDOUT;
    my ($chunk, $left) = ("", "");
    while (read(STDIN, $chunk, $length << 16) // die "$!") {
      $chunk = $left . $chunk;
      my $whole = length($chunk) - length($chunk) % $length;
      $left = substr($chunk, $whole);
      for (my $i = 0; $i < $whole; $i += $length) {
        substr($chunk, $i + $at, 2) =~ /^ *([0-9]+)/ && $1 == $number or next;
        print substr($chunk, $i, $keep), $suffix;
      }
    }' -- "$@"
}

# Each whole class record on the standard input as a line: its number, then its name and its
# percent field in hex digits, separated by tabs.
class_lines() {
  perl -e '
    use strict;
    use warnings;
    binmode STDIN;
    my $record;
    while ((read(STDIN, $record, 32) // die "$!") == 32) {
      my $field = substr($record, 30, 2);
      $field =~ s/^ +//;
      $field =~ /^([0-9]*)/;
      printf "%d\t%s\t%s\n", length($1) ? $1 : 0, unpack("H*", substr($record, 0, 25)),
        unpack("H*", substr($record, 27, 3));
    }'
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
read_into "$classes_file" classes
read_into "$students_file" students
read_into "$records_file" records
read_into "$program_file" pemberic
class_line=""
listed=()
while IFS=$'\t' read -r listed_number name_hex percent_hex; do
  listed+=("$listed_number ($(name_text "$name_hex"))")
  ((listed_number != number)) || { class_line=$name_hex$'\t'$percent_hex; break; }
done < <(class_lines < "$scratch/classes")
if [ -z "$class_line" ]; then
  ((${#listed[@]} > 0)) || refuse "Class $number is not in $classes_file, which lists no class"
  shown=$(printf ', %s' "${listed[@]}")
  refuse "Class $number is not in $classes_file; the classes there are ${shown#, }"
fi
class_name=$(name_text "${class_line%$'\t'*}")
# The passing percent as the network login reads it: digits between blanks, 1 to 100, else 60.
percent_digits=$(printf '%s' "${class_line#*$'\t'}" | from_hex)
percent_digits=${percent_digits#"${percent_digits%%[! ]*}"}
percent_digits=${percent_digits%"${percent_digits##*[! ]}"}
percent=60
if [[ $percent_digits =~ ^[0-9]{1,3}$ ]] && ((10#$percent_digits >= 1 && 10#$percent_digits <= 100))
then
  percent=$((10#$percent_digits))
fi

# The class's students, each as a single computer's student: name and number, then class 99;
# and the class's records as they are.
class_records 31 23 "$number" 23 99 < "$scratch/students" > "$scratch/STUDENTS.DAT"
class_records 25 2 "$number" 25 "" < "$scratch/records" > "$scratch/RECORDS.DAT"
rm -f -- "$scratch/students" "$scratch/records"

# --- The copy folder ---------------------------------------------------------------------------
# Only this script's own copy of the same class, or a folder this account made and left empty,
# is written: any other folder (the program's own, the home folder) holds files of its own.
copy_is_new=2 # made below
if [ -e "$copy" ] || [ -L "$copy" ]; then
  copy_is_new=0
  kind=$(stat -c %F -- "$copy")
  [ "$kind" = directory ] || refuse "$copy is $(kind_words "$kind"), not a folder"
  [ -O "$copy" ] || refuse "The folder $copy belongs to another account: name a folder of your own"
  if [ -e "$copy/$mark" ] || [ -L "$copy/$mark" ]; then
    read_into "$copy/$mark" mark
    earlier_folder=$(sed -n 's/^folder=//p' -- "$scratch/mark" | head -n 1)
    earlier_class=$(sed -n 's/^class=//p' -- "$scratch/mark" | head -n 1)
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
if [ "$copy_is_new" = 2 ]; then
  said=$(mkdir -m 700 -- "$copy" 2>&1) || refuse "Could not make $copy (${said##*: })"
  copy_is_new=1
else
  # The records are the teacher's alone to read, and the settings file there is trusted only in
  # a folder nobody else may change.
  chmod 700 -- "$copy"
fi
# What a run that was stopped left is put away first.
find "$copy" -mindepth 1 -maxdepth 1 -name '.copying.*' -exec rm -rf -- {} +
work=$(mktemp -d "$copy/.copying.XXXXXX")
for file in pemberic STUDENTS.DAT RECORDS.DAT; do
  mv -T -- "$scratch/$file" "$work/$file"
done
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
