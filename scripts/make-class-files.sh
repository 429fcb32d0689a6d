#!/usr/bin/env bash
# Writes the network class list (classes.dat) and student list (students.dat) from a plain list,
# in the fixed-length layout the network login reads (docs/record-files.md, "The network lists").
#
# Usage: scripts/make-class-files.sh [--offset N] <list> <folder>
#
# The list has one entry a line; blank lines and lines that begin with # are skipped:
#   class   <number 1-98> <passing percent 1-100> <class name, up to 25 characters>
#   student <number 1-99> <password of 1-6 letters A-Z and digits, or -> <name, up to 21 characters>
# Each student belongs to the class above it. Passwords are stored scrambled with the password
# offset (--offset, by default 7; docs/teachers.md, The password offset).
#
# The folder is the shared folder above the program's folder (a folder that holds the program is
# refused). Nothing is written unless the whole list is sound (UTF-8 text, at least one class and
# one student) and each file already there is a network list (a wrong folder must not turn a
# single-computer STUDENTS.DAT into network records), in one spelling only, that this account may
# replace. Both lists change or neither does: the new lists are written beside the old ones under
# temporary names, read back and flushed to disk, given the old files' group, mode and access list
# (and owner, when run as root), and only then renamed into place, and the folder is flushed; if
# the second rename fails, the first list is put back. The lists are read by the class and written
# by the teacher alone: a new list is 0644, and no list keeps a group or other write permission.
# A folder that has no RECORDS.DAT yet is given an empty one, the teacher's, that the class's
# group may write (as the program makes its own), so that no student's program makes it and owns
# it; one that is there is left as it is. Every file the script makes is born closed to others
# (umask 077) and widened afterwards where the class reads or writes it. Every file is read as
# scripts/class-files-common.sh reads it: never waiting (a pipe put at a name is refused), and
# through the descriptor that was checked. Of a name in several spellings, the one the program
# uses (root's, this account's or the folder owner's) is replaced, and the others named.
# A byte-order mark at the start of the list is skipped. A name may not hold a control character
# (a tab, or the CR of a file saved with CR-only line ends); two students of a class with the same
# name are written, with a warning, as is a class with no students. Every student given a password
# is named, so that a forgotten "-" (the first word of the name taken as a password) shows.
set -euo pipefail
export LC_ALL=C.UTF-8 # lengths count characters, not bytes
given_umask=$(umask) # what the teacher's umask lets others read, for the records file
umask 077            # every file and scratch file is born the teacher's alone
source "$(dirname -- "$0")/class-files-common.sh"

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
[ -e "$list" ] || [ -L "$list" ] || { echo "No list at $list." >&2; exit 1; }
[ -d "$folder" ] || { echo "No folder at $folder." >&2; exit 1; }
# The lists already there are found by listing the folder.
[ -r "$folder" ] && [ -x "$folder" ] ||
  { echo "This account may not list the folder $folder; nothing was written." >&2; exit 1; }
# The program reads the network lists from the folder above its own.
if [ -e "$folder/pemberic" ] || [ -L "$folder/pemberic" ]; then
  echo "$folder holds the program (pemberic), which reads the network lists from the folder" \
       "above its own, $(cd "$folder/.." && pwd): name that folder; nothing was written." >&2
  exit 1
fi

work=$(mktemp -d)
# What the folder holds of this run until the lists are in place: the new lists under their
# temporary names, and second names of the old lists to put back.
made=()
cleanup() {
  rm -rf "$work"
  ((${#made[@]} == 0)) || rm -f "${made[@]}"
}
trap cleanup EXIT
# The list is read once, into the scratch folder.
read_class_file "$list" "$work/list" || { echo "$read_problem." >&2; exit 1; }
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

# A name: not empty, no control character, no longer than the field, every character in the
# files' code page.
check_name() {
  [ -n "$1" ] || problem "the $3 has no name"
  if [[ $1 == *[[:cntrl:]]* ]]; then
    local shown=${1//$'\t'/<tab>}
    shown=${shown//$'\r'/<CR>}
    shown=${shown//[[:cntrl:]]/<?>}
    [[ $1 != *$'\r'* ]] ||
      problem "\"$shown\" holds a carriage return (<CR>): save the list with line ends of LF" \
              "or CR LF, not CR alone"
    problem "\"$shown\" holds a control character (<tab> is a tab); a name holds letters," \
            "digits, signs and blanks only"
  fi
  ((${#1} <= $2)) || problem "\"$1\" is longer than $2 characters"
  printf '%s' "$1" | iconv -f UTF-8 -t CP1252 > /dev/null 2>&1 ||
    problem "\"$1\" holds a character the files cannot store"
}

# Adds the output of the command to the scratch file; a failed write ends the script.
scratch_failed() {
  echo "Could not write the new lists in the scratch folder $work (is the disk full?);" \
       "nothing was written in $folder." >&2
  exit 1
}
add_to() {
  local file=$1
  shift
  "$@" 2> /dev/null >> "$file" || scratch_failed
}

# A class record: name (25), two unread blanks, percent (3, left-aligned), class number (2).
class_record() {
  text_field "$1" 25
  printf '  %-3d%02d' "$2" "$3"
}

# A student record: name (21), student number (2, left-aligned), class number (2), password (6).
student_record() {
  local password=$4 i
  text_field "$1" 21
  printf '%-2d%02d' "$2" "$3"
  for ((i = 0; i < ${#password}; i++)); do
    printf "\\$(printf '%03o' $(($(printf '%d' "'${password:i:1}") + offset)))"
  done
  printf '%*s' $((6 - ${#password})) ''
}

# A list saved in another code page (Windows-1252, say) would be read wrongly.
not_utf8=$(grep -naxv -m 1 '.*' "$work/list" || true)
if [ -n "$not_utf8" ]; then
  line_number=${not_utf8%%:*}
  problem "the list is not UTF-8 text (it may have been saved as Windows-1252); save it as" \
          "UTF-8, or convert it (iconv -f CP1252 -t UTF-8 $(printf '%q' "$list") > list-utf8.txt)" \
          "and give this script the converted list"
fi

class=""
declare -A class_seen=() student_seen=() name_seen=()
declare -A class_students=() # how many students each class lists
classes_in_order=()
warnings=()
passwords=() # the students given a password, as the login will list them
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
      class_seen[$class]="line $line_number, \"$name\""
      class_students[$class]=0
      classes_in_order+=("$class")
      add_to "$classes" class_record "$name" $((10#$third)) "$class"
      ;;
    student)
      [ -n "$class" ] || problem "a student comes before any class"
      number_in "$number" 99 || problem "a student number is 1 to 99"
      check_name "$name" 21 student
      student=$((10#$number))
      [ -z "${student_seen[$class.$student]:-}" ] ||
        problem "student $student is listed twice in class $class"
      student_seen[$class.$student]=1
      class_students[$class]=$((class_students[$class] + 1))
      # The login lists a class's names as they are: two alike cannot be told apart there.
      same=${name_seen[$class.${name^^}]:-}
      [ -z "$same" ] ||
        warnings+=("warning: $list, line $line_number: student $student of class $class has the \
same name as student $same, \"$name\"; the two cannot tell their names apart at login.")
      name_seen[$class.${name^^}]=$student
      if [ "$third" = - ]; then
        password=""
      elif [[ $third =~ ^[A-Za-z0-9]{1,6}$ ]]; then
        password=${third^^} # the password box turns letters into capitals
        passwords+=("  class $class, student $student: \"$name\" (line $line_number)")
      else
        problem "a password is 1 to 6 letters A-Z and digits 0-9, or - for none"
      fi
      add_to "$students" student_record "$name" "$student" "$class" "$password"
      ;;
    *)
      problem "an entry begins with \"class\" or \"student\""
      ;;
  esac
done < "$work/list"
[ -s "$classes" ] || { echo "$list lists no class." >&2; exit 1; }
[ -s "$students" ] || {
  echo "$list lists classes but no student: add each student on a line" \
       "\"student <number> <password or -> <name>\" below the student's class." >&2
  exit 1
}
# A class without students is written (a class whose students are not known yet), but said: the
# teacher may have lost its students' lines.
empty=()
for class in "${classes_in_order[@]}"; do
  ((class_students[$class] > 0)) ||
    empty+=("warning: $list, ${class_seen[$class]%%,*}: class $class, ${class_seen[$class]#*, }, \
has no students; it was written so. If its students' lines were lost, add them below it and run \
the script again.")
done
warnings=("${empty[@]}" "${warnings[@]}")
# Every record whole, however a write failed on its way.
(($(stat -c %s "$classes") == 32 * ${#class_seen[@]} &&
  $(stat -c %s "$students") == 31 * ${#student_seen[@]})) || scratch_failed

# The file as the folder spells it, if it is there already (the program matches names without
# regard to case), in $found; else the name itself there. Of several spellings, the one the
# program uses is replaced, and the others are named; where the program uses none (two count),
# neither is replaced.
target() {
  pick_spelling "$folder" "$1"
  if [ -n "$spelling_refusal" ]; then
    echo "$folder holds $1 in more than one spelling ($spellings_shown), and the program reads" \
         "none of them: $spelling_refusal; nothing was written." >&2
    exit 1
  fi
  [ -z "$spelling_ignored" ] || notes+=("$1: $spelling_ignored.")
  found=${found:-$folder/$1}
}
# Whether the file holds records of the length given whose class field (the two characters at
# the offset given) is a network class, 01 to 98. A single-computer roster (25-character records
# of class 99) fails this even where its length happens to be a multiple of the network one.
network_list() {
  read_class_file "$1" "$work/old" || return 1
  perl -e '
    my ($length, $at) = @ARGV;
    binmode STDIN;
    my $record;
    while (my $got = read(STDIN, $record, $length)) {
      $got == $length && substr($record, $at, 2) =~ /^(0[1-9]|[1-8][0-9]|9[0-8])$/ or exit 1;
    }' -- "$2" "$3" < "$work/old"
}

notes=()
target classes.dat
classes_file=$found
target students.dat
students_file=$found
refuse() {
  echo "$1 is not a network $2 list ($3-character records), so it was not replaced;" \
       "nothing was written. Is $folder the shared folder of the network classes?" >&2
  exit 1
}
# Ends the script when the lists cannot be replaced, before either has changed.
not_replaced() {
  echo "The lists were not replaced: $1. Nothing has changed: the old lists in $folder are" \
       "as they were." >&2
  exit 1
}
# Runs the command; when it fails, ends with the words given and the system's reason.
attempt() {
  local words=$1 said
  shift
  said=$("$@" 2>&1) || not_replaced "$words${said:+ (${said##*: })}"
}
# A list already there must be a plain file (a link would be replaced by a file, and another
# account may have planted it), a network list, this account's to change, and the file's only
# name, so that nothing else keeps reading the old list.
check_replaceable() {
  local file=$1 kind=$2 length=$3 class_at=$4 names
  [ -e "$file" ] || [ -L "$file" ] || return 0
  [ ! -L "$file" ] || not_replaced "$file is a symbolic link; put the list itself at that name"
  [ -r "$file" ] || not_replaced "$file cannot be read by this account"
  if ! network_list "$file" "$length" "$class_at"; then
    [ -z "$read_problem" ] || not_replaced "$read_problem"
    refuse "$file" "$kind" "$length"
  fi
  [ -w "$file" ] || not_replaced "$file is read-only for this account"
  names=$(stat -c %h "$file")
  ((names == 1)) || not_replaced "$file has $names names (hard links), which would keep the old list"
}
check_replaceable "$classes_file" class 32 30
check_replaceable "$students_file" student 31 23

# A new list takes the old one's group (and owner, as root), mode and access list, but never a
# group or other write permission (taking the group write off an access list lowers its mask,
# which bounds every entry); the first list is 0644, whatever the umask. Each step that fails ends
# the script before either list has changed. What the old list's mode gave that the new one does
# not is added to $notes.
take_attributes() {
  local old=$1 new=$2 what=$3 mode writers
  if [ ! -e "$old" ]; then
    attempt "could not give the new $what list the mode 0644" chmod 0644 "$new"
    return
  fi
  if ((EUID == 0)); then
    attempt "could not give the new $what list the old one's owner and group" \
      chown --reference="$old" "$new"
  else
    attempt "could not give the new $what list the old one's group" chgrp --reference="$old" "$new"
  fi
  attempt "could not give the new $what list the old one's mode" chmod --reference="$old" "$new"
  if [ "$(ls -ld "$old" | cut -c 11)" = + ]; then
    command -v getfacl > /dev/null && command -v setfacl > /dev/null ||
      not_replaced "$old has an access list, and getfacl and setfacl are not installed"
    attempt "could not give the new $what list the old one's access list" copy_acl "$old" "$new"
  fi
  attempt "could not take the group's and others' write permission off the new $what list" \
    chmod go-w "$new"
  mode=$((8#$(stat -c %a "$old")))
  case $(((mode & 8#022) >> 1)) in
    8) writers="its group" ;;
    1) writers="others" ;;
    9) writers="its group and others" ;;
    *) return 0 ;;
  esac
  notes+=("The old $old could be changed by $writers (mode $(printf '%04o' "$mode")); the new \
one's mode is $(printf '%04o' $((8#$(stat -c %a "$new")))): the class reads the lists, and the \
teacher alone writes them.")
}
copy_acl() { getfacl -p "$1" | setfacl --set-file=- "$2"; }
# Writes the scratch file given into the new file made for it, through a descriptor that is
# checked to be a regular file of this account's before anything is written: opened for reading
# and writing, it never waits, even if something else were put at the name.
copy_into() {
  local fd status=0
  exec {fd}<> "$2"
  if [ "$(stat -L -c '%F %u' "/dev/fd/$fd")" != "regular empty file $EUID" ]; then
    echo "x: $2 is not the file this script made" >&2
    status=1
  fi
  ((status != 0)) || cat -- "$1" >&"$fd" || status=$?
  exec {fd}>&-
  return "$status"
}
# Writes the new list beside the old one under a temporary name (left in $new), reads it back,
# and flushes it to disk.
write_beside() {
  local staged=$1 file=$2 what=$3 length=$4 size
  new=$(mktemp "$file.new.XXXXXX" 2>&1) || not_replaced "could not make a file in $folder (${new##*: })"
  made+=("$new")
  attempt "could not write the new $what list beside the old one" copy_into "$staged" "$new"
  if [[ $(sync --help 2> /dev/null) == *--file-system* ]]; then # sync takes files
    attempt "could not flush the new $what list to disk" sync "$new"
  fi
  size=$(stat -c %s "$new")
  ((size == $(stat -c %s "$staged") && size % length == 0)) &&
    read_class_file "$new" "$work/back" && cmp -s "$staged" "$work/back" ||
    not_replaced "the new $what list beside the old one did not read back whole"
  take_attributes "$file" "$new" "$what"
}
write_beside "$classes" "$classes_file" class 32
new_classes=$new
write_beside "$students" "$students_file" student 31
new_students=$new

# A second name of the old student list, to put it back if the class list cannot follow it.
old_students=""
if [ -e "$students_file" ]; then
  old_students=$(mktemp -u "$students_file.old.XXXXXX")
  attempt "could not keep the old student list aside" ln "$students_file" "$old_students"
  made+=("$old_students")
fi
attempt "could not put the new student list in place" mv -f -T "$new_students" "$students_file"
if ! said=$(mv -f -T "$new_classes" "$classes_file" 2>&1); then
  if [ -n "$old_students" ]; then
    back=$(mv -f -T "$old_students" "$students_file" 2>&1)
  else
    back=$(rm -f "$students_file" 2>&1)
  fi || {
    made=("$new_classes") # the old student list stays at its second name
    echo "The class list was not replaced (${said##*: }), and the old student list could not be" \
         "put back (${back##*: }): it is kept as ${old_students:-nothing, there was none};" \
         "$students_file holds the new one." >&2
    exit 1
  }
  not_replaced "could not put the new class list in place (${said##*: })"
fi
# The records file beside the lists. Where the folder has none, in any spelling, the teacher's
# empty one is made as the program makes its own: born this account's alone, then given the
# folder's group and the group's read and write where the folder is shared with its group (the
# group may write it, or it is setgid), everyone's where everyone may write the folder, and
# others' read as the teacher's umask gives it. It takes its name only where nothing is there by
# then: a student's program that made one meanwhile keeps it.
records_problem=""
records_made=""
make_records() {
  local scratch folder_mode folder_group mode said
  scratch=$(mktemp "$folder/.RECORDS.DAT.XXXXXX" 2>&1) ||
    { records_problem="could not make a file in $folder (${scratch##*: })"; return; }
  made+=("$scratch")
  read -r folder_mode folder_group < <(stat -c '%a %g' -- "$folder")
  folder_mode=$((8#$folder_mode))
  mode=$((8#644 & ~8#$given_umask))
  if ((folder_mode & 8#2020)); then
    [ "$(stat -c %g -- "$scratch")" = "$folder_group" ] ||
      chgrp -- "$folder_group" "$scratch" 2> /dev/null || true
    [ "$(stat -c %g -- "$scratch")" != "$folder_group" ] || mode=$((mode | 8#060))
  fi
  ((!(folder_mode & 8#002))) || mode=$((mode | 8#666))
  said=$(chmod "$(printf '%o' "$mode")" -- "$scratch" 2>&1) ||
    { records_problem="could not give it its mode (${said##*: })"; return; }
  if ln -T -- "$scratch" "$folder/RECORDS.DAT" 2> /dev/null; then
    records_made="Made the empty records file $folder/RECORDS.DAT \
($(stat -c '%A, group %G' -- "$scratch")), where the class's records go."
  elif [ ! -e "$folder/RECORDS.DAT" ] && [ ! -L "$folder/RECORDS.DAT" ]; then
    records_problem="could not give it its name"
  fi
  rm -f -- "$scratch"
}
pick_spelling "$folder" RECORDS.DAT
if [ -z "$found" ] && [ -z "$spelling_refusal" ]; then
  make_records
elif [ -n "$found" ]; then
  # A records file another account made is theirs to take away from the class, and the teacher
  # cannot give it back: root gives it to the folder's owner.
  records_owner=$(stat -c %u -- "$found")
  read -r folder_owner folder_group < <(stat -c '%u %G' -- "$folder")
  if ((records_owner != 0 && records_owner != EUID && records_owner != folder_owner)); then
    records_word=$(printf '%q' "$found")
    notes+=("$found belongs to the account $(account_name "$records_owner"), who may take the \
class's writing away: root gives it to the folder's owner, for the class to write, with: chown \
$(account_name "$folder_owner"):$folder_group $records_word && chmod g+rw $records_word")
  fi
fi
# Both renames reach the disk before the script says they are done.
flush=(sync)
[[ $(sync --help 2> /dev/null) != *--file-system* ]] || flush=(sync "$folder") # sync takes folders
if [ -n "$records_problem" ]; then
  echo "Both lists were replaced, but the empty records file $folder/RECORDS.DAT was not made:" \
       "$records_problem. Run the script again; until then, the first student's program to" \
       "save a record makes it, and that student owns it." >&2
  exit 1
fi
if ! said=$("${flush[@]}" 2>&1); then
  echo "Both lists were replaced, but $folder could not be flushed to disk (${said##*: }): until" \
       "the system writes it, a power cut may bring back the old lists." >&2
  exit 1
fi
# "1 class record", "2 class records".
records() {
  local count=$(($(stat -c %s "$1") / $2))
  if ((count == 1)); then echo "1 $3 record"; else echo "$count $3 records"; fi
}
echo "Wrote $(records "$classes" 32 class) to $classes_file and" \
     "$(records "$students" 31 student) to $students_file."
[ -z "$records_made" ] || echo "$records_made"
((${#notes[@]} == 0)) || printf '%s\n' "${notes[@]}"
if ((${#passwords[@]} > 0)); then
  echo "These students have a password to type at login (a line without \"-\" before a name" \
       "makes the name's first word the password):"
  printf '%s\n' "${passwords[@]}"
fi
((${#warnings[@]} == 0)) || printf '%s\n' "${warnings[@]}" >&2
