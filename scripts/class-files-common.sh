# Sourced by the scripts that read a class folder's files (scripts/make-class-files.sh,
# scripts/copy-network-class.sh).

# No record file or list the program reads is longer than this (docs/record-files.md).
class_file_max_bytes=$((64 << 20))

# The names in the folder that equal the name given without regard to case, as the program
# matches them, sorted, in the array `spellings`, and their owners' user ids in `spelling_owners`;
# in `spellings_shown`, those names joined by ", " for a message. At most 17 are listed: the
# program looks at no more than 16.
spellings_of() {
  local listed
  spellings=()
  spelling_owners=()
  mapfile -d '' -t listed < <(find "$1" -mindepth 1 -maxdepth 1 -iname "$2" -printf '%f\0%U\0' |
    head -z -n 34 | paste -z -d '\t' - - | sort -z)
  local entry
  for entry in "${listed[@]}"; do
    spellings+=("${entry%$'\t'*}")
    spelling_owners+=("${entry##*$'\t'}")
  done
  spellings_shown=$(printf ', %s' "${spellings[@]}")
  spellings_shown=${spellings_shown#, }
}

# The spelling of a name in the folder that the program uses, by the program's rule: one spelling
# is used as it is; of several, only those of root, of this account or of the folder's owner
# count (whoever else may write the folder could have put theirs beside the right one), and the
# one that counts is used when it is the only one. Sets
#   found             the file's path, or "" when there is none or none may be used;
#   spelling_ignored  the program's words for the spellings beside it that do not count;
#   spelling_refusal  the program's words for why none is used ("" when one is, or none is there).
pick_spelling() {
  local folder=$1 name=$2 folder_owner i counting=() named=() used="" ignored=()
  found=""
  spelling_ignored=""
  spelling_refusal=""
  spellings_of "$folder" "$name"
  ((${#spellings[@]} > 0)) || return 0
  if ((${#spellings[@]} == 1)); then
    found=$folder/${spellings[0]}
    return 0
  fi
  folder_owner=$(stat -c %u -- "$folder")
  for i in "${!spellings[@]}"; do
    named+=("${spellings[i]} (of the account $(account_name "${spelling_owners[i]}"))")
    case ${spelling_owners[i]} in
      0 | "$EUID" | "$folder_owner") counting+=("$i") ;;
      *) ignored+=("${named[i]}") ;;
    esac
  done
  if ((${#counting[@]} == 1 && ${#spellings[@]} <= 16)); then
    found=$folder/${spellings[counting[0]]}
    used=${named[counting[0]]}
    local shown
    shown=$(printf ', %s' "${ignored[@]}")
    spelling_ignored="the folder $folder holds it as $used, which is used, and also as \
${shown#, }, which $( ((${#ignored[@]} == 1)) && echo is || echo are) not: where a folder holds \
a name in several spellings, only one of root, of the account using it or of the folder's owner \
counts; $(who_may_remove_in "$folder") may remove the others there (rm $(single_quoted "$folder/NAME"))"
    return 0
  fi
  local count=${#spellings[@]} shown
  shown=$(printf ', %s' "${named[@]:0:16}")
  ((count <= 16)) || { shown+=", and more"; count="more than 16"; }
  spelling_refusal="the folder $folder holds this name in $count spellings, ${shown#, }, and \
whoever may write the folder may have put one there beside the right one, so none of them is \
used; keep the right one and remove the others: $(who_may_remove_in "$folder") may remove a file \
there (rm $(single_quoted "$folder/NAME"))"
}

# Who may remove a file from the folder, in the program's words: in a sticky folder that others
# may write, only a file's owner, the folder's owner and root; otherwise every account that may
# write the folder.
who_may_remove_in() {
  local mode owner
  mode=$((8#$(stat -c %a -- "$1")))
  owner=$(stat -c %u -- "$1")
  [ "$(account_name "$owner")" = "$owner" ] || owner="$(account_name "$owner") ($owner)"
  if ((mode & 01000 && mode & 022)); then
    echo "each file's owner, the folder's owner $owner or root"
  elif ((mode & 02)); then
    echo "any account"
  elif ((mode & 020)); then
    echo "the folder's owner $owner, any account of its group or root"
  else
    echo "the folder's owner $owner or root"
  fi
}

# A word in single quotes for a shell, as the program quotes a path in a command.
single_quoted() { local word=${1//\'/\'\\\'\'}; printf "'%s'" "$word"; }

# An account's name, or its number when it has none.
account_name() { getent passwd "$1" | cut -d: -f1 | grep . || echo "$1"; }

# What `stat -c %F` names, in a message's words.
kind_words() {
  case $1 in
    fifo) echo "a pipe (FIFO)" ;;
    "symbolic link") echo "a symbolic link" ;;
    "regular file" | "regular empty file") echo "a regular file" ;;
    *) echo "a $1" ;;
  esac
}

# Reads the regular file at the name into the file `dest` (a scratch file of this account's),
# opening it once, never waiting and never through a link: a pipe or a device put at the name is
# refused before it is opened, and what is opened is checked through its own descriptor (a
# regular file, the very one looked at, of the same owner, no longer than the bound) and read
# through that descriptor, so a file put in the name's place meanwhile is never read, nor waited
# on. When it cannot be read, returns 1 with why in `read_problem` (which begins with the name).
read_class_file() {
  local file=$1 dest=$2 kind identity said code=0
  read_problem=""
  if ! kind=$(stat -c %F -- "$file" 2>&1); then
    read_problem="$file could not be looked at (${kind##*: })"
    return 1
  fi
  if [ "$kind" != "regular file" ] && [ "$kind" != "regular empty file" ]; then
    read_problem="$file is $(kind_words "$kind"), not a regular file: the script reads only the \
files themselves"
    return 1
  fi
  identity=$(stat -c '%d:%i:%u' -- "$file") || identity=gone
  said=$(perl -e "$class_file_reader" -- "$file" "$class_file_max_bytes" "$identity" \
    2>&1 > "$dest") || code=$?
  case $code in
    0) return 0 ;;
    3) read_problem="$file is $(kind_words "$said"), not a regular file: the script reads only \
the files themselves" ;;
    5) read_problem="$file was replaced while it was looked at: run the script again" ;;
    6) read_problem="$file is longer than any file the program writes ($((class_file_max_bytes \
>> 20)) MiB): it is damage or a prank; put back a backup of it, or move it out of the folder" ;;
    *) read_problem="Could not read $file (${said##*: })" ;;
  esac
  return 1
}

# The reader itself: arguments name, bound, and the "device:inode:owner" looked at. Ends 3 (with
# the kind of file on its error output) for what is not a regular file, 5 for another file than
# the one looked at, 6 for one longer than the bound, 4 for a failed read or write.
class_file_reader='
use strict;
use warnings;
use Fcntl qw(O_RDONLY O_NONBLOCK O_NOFOLLOW O_NOCTTY S_ISREG S_ISFIFO S_ISDIR S_ISCHR S_ISBLK
             S_ISSOCK);
use Errno qw(ELOOP);
my ($name, $bound, $looked) = @ARGV;
my $in;
if (!sysopen($in, $name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY)) {
  if ($! == ELOOP) { print STDERR "symbolic link"; exit 3; }
  print STDERR "x: $!"; exit 4;
}
my @status = stat($in) or do { print STDERR "x: $!"; exit 4 };
my $mode = $status[2];
if (!S_ISREG($mode)) {
  print STDERR S_ISFIFO($mode) ? "fifo" : S_ISDIR($mode) ? "directory"
    : S_ISCHR($mode) ? "character special file" : S_ISBLK($mode) ? "block special file"
    : S_ISSOCK($mode) ? "socket" : "file of an unknown kind";
  exit 3;
}
exit 5 if "$status[0]:$status[1]:$status[4]" ne $looked;
exit 6 if $status[7] > $bound;
binmode STDOUT;
my ($total, $buffer) = (0, "");
while (1) {
  my $got = sysread($in, $buffer, 1 << 20);
  defined $got or do { print STDERR "x: $!"; exit 4 };
  last if $got == 0;
  $total += $got;
  exit 6 if $total > $bound; # it grew while it was read
  my $at = 0;
  while ($at < $got) {
    my $put = syswrite(STDOUT, $buffer, $got - $at, $at);
    defined $put or do { print STDERR "x: $!"; exit 4 };
    $at += $put;
  }
}
'
