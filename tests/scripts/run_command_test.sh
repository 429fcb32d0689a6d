#!/usr/bin/env bash
# Checks the README's two commands from the outside: a copy of scripts/ whose build folder is
# the tested build runs with stand-ins for the package manager, the build, ctest and Xvfb (each
# notes how it was called), and with the real install (the class tool's, which `cmake --install`
# runs too) into a scratch home.
#
#   - The run command builds the class tool, then the program alone, never the tests or
#     benchmarks; the test command builds everything.
#   - The run command installs the program into ~/Pemberic/Program (or $PEMBERIC_PROGRAM_DIR)
#     and starts it from there, so its records live outside the build and the repository.
#   - Installing a newer program over that folder leaves the records beside it as they were.
#   - Under umask 002 in a setgid folder, the program and its folder are writable by their owner
#     alone; under umask 077, every folder the install makes is open to read (drwxr-xr-x).
#   - A build folder that another account left, a clone this account may not write, and a program
#     folder it may not make are named, with their mend and who runs it, before CMake starts (for
#     the program folder: before the program is built); each printed command, run as the one it
#     names (root, or the teacher), mends it without following a link another account planted,
#     and the printed git clone makes a copy of root's clone; root is given nothing for its clone
#     (one made by a local git clone shares its object files with another repository), and after
#     root's printed commands that repository holds no file of the teacher's. In a colleague's
#     clone, the git clone of a copy of one's own is the first and only thing given.
#   - A program folder a student made, one below a folder others may change, and a link a student
#     planted at its name are refused before the program is built or anything copied, in a class
#     folder of the teacher's or of root's; once mended as printed, the install goes on.
#   - Without sudo, root is given apt-get for the missing packages, never a script.
#
# Usage: run_command_test.sh <source folder> <build folder> <cmake>
set -euo pipefail
source_dir=$1
build_dir=$2
real_cmake=$3

# Under /srv where root runs this and it is there: root is given the commands that make a folder
# an account's only where the docs put programs and classes.
if [ "$(id -u)" -eq 0 ] && [ -d /srv ] && [ -w /srv ]; then
  work=$(mktemp -d -p /srv)
else
  work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work/repo/scripts" "$work/bin" "$work/home"
cp "$source_dir"/scripts/{run,test,build,install-deps,root-runs}.sh "$work/repo/scripts/"
ln -s "$build_dir" "$work/repo/build"
calls="$work/calls"

# Every package counts as installed.
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
printf 'install ok installed'
STUB
# Configuring and building are noted, not done (the build is the tested one); installing, through
# the tested build's class tool, is real.
cat > "$work/bin/cmake" <<STUB
#!/usr/bin/env bash
printf 'cmake' >> "$calls"; printf ' %q' "\$@" >> "$calls"; echo >> "$calls"
[ "\$1" = --install ] && exec "$real_cmake" "\$@"
exit 0
STUB
# Xvfb and ctest note where they were started and what with.
for tool in xvfb-run ctest; do
  cat > "$work/bin/$tool" <<STUB
#!/usr/bin/env bash
printf '$tool %q' "\$PWD" >> "$calls"; printf ' %q' "\$@" >> "$calls"; echo >> "$calls"
STUB
done
chmod +x "$work/bin"/*

# Runs one of the scripts without a display, in the scratch home.
run() {
  : > "$calls"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" PATH="$work/bin:$PATH" "$@" \
      > "$work/output" 2>&1 || { cat "$work/output" >&2; fail "$* ended with an error"; }
}

# The targets of each `cmake --build` call, one line per call ("<all>" without --target).
built_targets() {
  while read -r -a words; do
    [ "${words[0]}" = cmake ] && [ "${words[1]:-}" = --build ] || continue
    local targets=() taking=0
    for word in "${words[@]:2}"; do
      if [ "$word" = --target ] || [ "$word" = -t ]; then taking=1
      elif [[ $word == -* ]]; then taking=0
      elif [ $taking = 1 ]; then targets+=("$word")
      fi
    done
    [ ${#targets[@]} -gt 0 ] && echo "${targets[*]}" || echo "<all>"
  done < "$calls"
}

# Where xvfb-run was started and the program it was given, as a resolved path.
started_program() {
  local line words
  line=$(grep '^xvfb-run ' "$calls" | head -n1) || return 0
  eval "words=($line)"
  (cd "${words[1]}" && realpath "${words[-1]}")
}

# --- The run command, default folder -------------------------------------------------------
run bash "$work/repo/scripts/run.sh"
program_dir="$work/home/Pemberic/Program"
[ "$(built_targets | tr '\n' ';')" = "pemberic-class;pemberic;" ] ||
  fail "the run command should build the tool, then the program alone; it built:" \
       "$(built_targets | tr '\n' ';')"
[ -x "$program_dir/pemberic" ] || fail "no program installed in $program_dir"
for file in pemberic pemberic-class; do
  cmp -s "$build_dir/$file" "$program_dir/$file" || fail "the installed $file is not the one built"
done
[ "$(ls -A "$program_dir" | tr '\n' ' ')" = "pemberic pemberic-class " ] ||
  fail "the program folder should hold the program and the tool alone, it holds:" \
       "$(ls -A "$program_dir" | tr '\n' ' ')"
[ "$(started_program)" = "$(realpath "$program_dir/pemberic")" ] ||
  fail "the program started was $(started_program), not the installed one"

# --- A rebuild leaves the records ----------------------------------------------------------
printf '%-21s%-2s%-2s' Ann 1 99 > "$program_dir/STUDENTS.DAT"
printf 'K699011214250102005004007' > "$program_dir/RECORDS.DAT"
printf '%-32s' 'Period 3' > "$program_dir/../classes.dat"
cp "$program_dir/STUDENTS.DAT" "$program_dir/RECORDS.DAT" "$program_dir/../classes.dat" "$work/"
# An installed program older than the build's, as after a rebuild: it is replaced.
touch -d '2001-01-01' "$program_dir/pemberic"
run bash "$work/repo/scripts/run.sh"
[ "$(stat -c %Y "$program_dir/pemberic")" != "$(date -d 2001-01-01 +%s)" ] ||
  fail "the newer program was not installed"
for file in STUDENTS.DAT RECORDS.DAT ../classes.dat; do
  cmp -s "$work/$(basename "$file")" "$program_dir/$file" || fail "$file changed on a reinstall"
done

# --- Another program folder, its name with a blank ------------------------------------------
shared="$work/class share/Program"
run env PEMBERIC_PROGRAM_DIR="$shared" bash "$work/repo/scripts/run.sh"
[ -x "$shared/pemberic" ] || fail "PEMBERIC_PROGRAM_DIR: no program installed in $shared"
[ "$(started_program)" = "$(realpath "$shared/pemberic")" ] ||
  fail "PEMBERIC_PROGRAM_DIR: the program started was $(started_program)"

# --- Under umask 002, into a setgid class folder ---------------------------------------------
# The install leaves the program and its folder writable by their owner alone: a folder the
# install makes, and one that was there already, made under that umask. (Group write counts as
# the owner's own only where the group is the account's alone, as with Debian's groups of one
# account each; where this account's group has other members, the install rightly refuses such
# a folder, which other cases below show.)
mkdir -p "$work/class"
chmod 2775 "$work/class"
mkdir "$work/class/Existing"
chmod 2775 "$work/class/Existing"
old_umask=$(umask)
umask 002
# The check's own refusal ends it with 1: its words are read once it has ended, not through a
# pipe, whose status under pipefail would be that 1.
check=$("$build_dir/pemberic-class" install --check "$work/class/Existing" 2>&1) || true
if grep -q 'its group may change it' <<< "$check"; then
  echo "skipped the setgid class folder under umask 002: this account's group has other members"
else
  for folder in "$work/class/Program" "$work/class/Existing"; do
    run env PEMBERIC_PROGRAM_DIR="$folder" bash "$work/repo/scripts/run.sh"
    modes="$(stat -c %a "$folder") $(stat -c %a "$folder/pemberic")"
    [ "$modes" = "2755 755" ] ||
      fail "umask 002, $folder: the folder and the program should be 2755 755, they are $modes"
  done
fi
# Under umask 077 every folder the install makes, the program's and those above it, is open to
# the class (in a setgid folder, setgid too), by the run command and by `cmake --install` alike.
umask 077
run env PEMBERIC_PROGRAM_DIR="$work/srv/x/Program" bash "$work/repo/scripts/run.sh"
mkdir -m 2755 "$work/setgid"
run env PEMBERIC_PROGRAM_DIR="$work/setgid/y/Program" bash "$work/repo/scripts/run.sh"
run "$real_cmake" --install "$build_dir" --prefix "$work/opt/z/Program"
for expected in "$work/srv 755" "$work/srv/x 755" "$work/srv/x/Program 755" \
                "$work/srv/x/Program/pemberic 755" "$work/setgid/y 2755" \
                "$work/setgid/y/Program 2755" "$work/opt/z 755" "$work/opt/z/Program 755"; do
  mode=$(stat -c %a "${expected% *}" 2>&1) || true
  [ "$mode" = "${expected##* }" ] ||
    fail "umask 077: ${expected% *} should be ${expected##* }, it is $mode"
done
umask "$old_umask"

# --- Folders this account may not write -----------------------------------------------------
# A run as root leaves build/ root's; a clone root made is root's; a program folder's parent may
# be root's. The teacher's own run is told so, naming the folder, the mend and who runs it (root,
# through sudo where there is sudo), before CMake starts (which would fail part-way); once
# mended, the build goes on.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
  left="$work/left"
  mkdir -p "$left/scripts" "$left/build/tests"
  cp "$source_dir"/scripts/{run,build,install-deps,root-runs}.sh "$left/scripts/"
  touch "$left/build/tests/test_devtools[1]_include.cmake"
  # What root's mend must not touch: a link and a second name another account left in the build
  # folder, to files of root's.
  echo keep > "$work/victim"
  echo keep > "$work/victim2"
  ln -s "$work/victim" "$left/build/victim-link"
  chown -R 65534:65534 "$left"
  ln "$work/victim2" "$left/build/victim-hard"
  chown -h 0:0 "$left/build/tests/test_devtools[1]_include.cmake" "$left/build/victim-link"
  chmod 755 "$work" "$work/bin"
  : > "$calls"
  chmod 666 "$calls"
  # The root command as it is shown: sudo where there is sudo (a stand-in one on the path here,
  # as teachers' machines have it), else the command itself, for root to run.
  mkdir -p "$work/sudo" "$work/rootsudo"
  printf '#!/bin/sh\nexit 1\n' > "$work/sudo/sudo"
  # Root runs a printed "sudo …" as it reads, with sudo standing for root itself.
  printf '#!/bin/sh\nexec "$@"\n' > "$work/rootsudo/sudo"
  chmod 755 "$work/sudo" "$work/sudo/sudo" "$work/rootsudo/sudo"
  as_plain() { # <extra path> <script> [arguments]: as nobody, into $work/output
    local extra=$1
    shift
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$left" \
      PATH="$work/bin${extra:+:$extra}:$PATH" "$@" > "$work/output" 2>&1
  }
  # A student of the class: a member of the class group (nogroup here), umask 002.
  as_student() {
    setpriv --reuid=4242 --regid=4242 --groups=65534 bash -c 'umask 002; "$@"' student "$@"
  }
  expect_said() { # <case> <words>...
    local what=$1 said
    shift
    for said in "$@"; do
      grep -qF -- "$said" "$work/output" ||
        fail "$what: the message does not say \"$said\": $(cat "$work/output")"
    done
  }
  # The command line the message gives that holds <words>, as it is printed.
  printed() {
    { grep -E '^    ' "$work/output" | grep -F -- "$1" | tail -n1 | sed 's/^ *//'; } || true
  }
  # Runs a printed command as root, as root would type it.
  as_root() {
    PATH="$work/rootsudo:$PATH" bash -c "$1" > "$work/root-output" 2>&1
  }
  if command -v sudo > /dev/null; then
    root_forms=("$work/sudo:sudo ")
    echo "skipped the messages for a machine without sudo: this machine has sudo"
  else
    root_forms=(":sudo is not installed here: as root" "$work/sudo:sudo ")
  fi
  for form in "${root_forms[@]}"; do
    extra=${form%%:*}
    root=${form#*:}
    [ -n "$extra" ] && cmd_prefix="sudo " || cmd_prefix=""
    what="a build folder of another account (${root% })"
    if as_plain "$extra" bash "$left/scripts/build.sh" pemberic; then
      fail "$what: the build went on"
    fi
    expect_said "$what" "(root's), left by a build that ran as root" "$root" \
      "${cmd_prefix}rm -rf $left/build"
    ! grep -q 'chown' "$work/output" || fail "$what: root is asked to chown what others left"
    ! grep -q '^cmake' "$calls" || fail "$what: CMake was started"
  done
  # Root removes it as told: the files behind the link and the second name are as they were.
  as_root "$(printed 'rm -rf')" || fail "the printed rm -rf failed: $(cat "$work/root-output")"
  [ ! -e "$left/build" ] && [ "$(cat "$work/victim" "$work/victim2")" = "$(printf 'keep\nkeep')" ] &&
    [ "$(stat -c %U "$work/victim") $(stat -c %U "$work/victim2")" = "root root" ] ||
    fail "root's rm -rf of the build folder did not remove it alone"
  as_plain "" bash "$left/scripts/build.sh" pemberic ||
    fail "a mended build folder: the build did not go on: $(cat "$work/output")"
  grep -q '^cmake --build' "$calls" || fail "a mended build folder: nothing was built"

  # From here the teacher's build folder holds what a build makes (the stand-in build makes
  # nothing): the tool, and a small stand-in for the program, this account's.
  mkdir -p "$left/build"
  cp "$build_dir/pemberic-class" "$left/build/"
  printf '#!/bin/sh\n' > "$left/build/pemberic"
  chown -R 65534:65534 "$left/build"
  teacher_runs() { # <program folder>: the run command as the teacher, into $work/output
    : > "$calls"
    as_plain "" env PEMBERIC_PROGRAM_DIR="$1" bash "$left/scripts/run.sh"
  }
  # Refused before the program is built or anything copied, naming the folder and its mend.
  expect_refused() { # <case> <program folder> <words>...
    local what=$1 folder=$2
    shift 2
    if teacher_runs "$folder"; then
      fail "$what: the run went on"
    fi
    expect_said "$what" "The program cannot be installed into $folder" "$@"
    ! grep -q '<folder>' "$work/output" || fail "$what: a placeholder for a command: $(cat "$work/output")"
    ! built_targets | grep -qx pemberic || fail "$what: the program was built"
    ! find "$work/mnt" "$work/elsewhere" -name pemberic 2> /dev/null | grep -q . ||
      fail "$what: something was copied: $(find "$work/mnt" "$work/elsewhere" -name pemberic)"
  }
  expect_installed() { # <case> <program folder>
    local what=$1 folder=$2
    teacher_runs "$folder" || fail "$what, once mended: the run did not go on: $(cat "$work/output")"
    [ "$(stat -c '%U %a' "$folder" "$folder/pemberic" 2>&1 | tr '\n' ' ')" = \
      "nobody 2755 nobody 755 " ] ||
      fail "$what, once mended: $(stat -c '%n %U %a' "$folder" "$folder/pemberic" 2>&1)"
  }

  # A program folder in a folder of root's that the teacher may not write: root makes it the
  # teacher's.
  mkdir -p "$work/roots"
  for form in "${root_forms[@]}"; do
    extra=${form%%:*}
    root=${form#*:}
    [ -n "$extra" ] && cmd_prefix="sudo " || cmd_prefix=""
    what="a program folder in root's folder (${root% })"
    : > "$calls"
    if as_plain "$extra" env PEMBERIC_PROGRAM_DIR="$work/roots/Program" \
         bash "$left/scripts/run.sh"; then
      fail "$what: the run went on"
    fi
    expect_said "$what" "the folder $work/roots, where $work/roots/Program would be made, is the" \
      "account root (0)'s, and this account, nobody ($(id -u nobody)), may not write it" "$root" \
      "${cmd_prefix}mkdir -m 755 $work/roots/Program && ${cmd_prefix}chown -h nobody:nogroup"
    ! built_targets | grep -qx pemberic || fail "$what: the program was built"
  done
  as_root "$(printed 'mkdir -m 755')" || fail "root's mkdir failed: $(cat "$work/root-output")"
  teacher_runs "$work/roots/Program" ||
    fail "a program folder root made the teacher's: the run did not go on: $(cat "$work/output")"

  # An old class folder (3775, the teacher's or root's, which the class writes, as earlier
  # versions of the docs laid it out), attacked by a student before the teacher's first run, where
  # the program's folder is to be. The mend is run by whom the message names: the teacher in the
  # teacher's folder, else root.
  mkdir -p "$work/elsewhere"
  chmod 755 "$work/elsewhere"
  as_named() { # <command>: as the teacher, or as root when the message gives it to root
    if grep -q 'have root' "$work/output"; then
      as_root "$1"
    else
      setpriv --reuid=65534 --regid=65534 --clear-groups bash -c "$1" > "$work/root-output" 2>&1
    fi
  }
  for layout in nobody root; do
  for attack in "777 folder" "755 folder" "link" "folder above" "no sticky bit"; do
    maths="$work/mnt/maths"
    rm -rf "$work/mnt" "$work/elsewhere"/*
    mkdir -p "$maths"
    chown "$layout:nogroup" "$maths"
    chmod 3775 "$maths"
    folder="$maths/Program"
    case $attack in
    "777 folder" | "755 folder")
      as_student mkdir -m "${attack%% *}" "$folder"
      as_student touch "$folder/notes"
      expect_refused "a student's $attack" "$folder" "it belongs to the account 4242"
      ;;
    link)
      as_student ln -s "$work/elsewhere" "$folder"
      expect_refused "a student's link" "$folder" \
        "it is reached through the link $folder, which the account 4242 made"
      ;;
    "folder above")
      as_student mkdir -m 777 "$maths/sub"
      folder="$maths/sub/Program"
      expect_refused "a student's folder above" "$folder" \
        "the folder $maths/sub above it belongs to the account 4242"
      ;;
    "no sticky bit")
      chmod 2775 "$maths"
      expect_refused "a class folder without its sticky bit" "$folder" \
        "the folder $maths above it may be changed by another account"
      ;;
    esac
    if [ "$layout" = root ] && [ "$attack" != "no sticky bit" ]; then
      # In root's class folder the student's folder or link is not the teacher's to move, and
      # it may hold what the student made: no command moves, removes or gives it to anybody.
      ! grep -E '^    ' "$work/output" | grep -qE 'mv |rm |rmdir |mkdir |chown ' ||
        fail "$attack in root's folder: a command moves or gives a folder: $(cat "$work/output")"
      case $attack in
      *" folder") [ -f "$folder/notes" ] || fail "$attack: the student's folder was changed" ;;
      link) [ -L "$folder" ] || fail "$attack: the student's link was changed" ;;
      "folder above") [ -d "$maths/sub" ] || fail "$attack: the student's folder was changed" ;;
      esac
      continue
    fi
    command=$(printed "$maths")
    [ -n "$command" ] || { fail "$attack: no command: $(cat "$work/output")"; continue; }
    if [ "$attack" = "755 folder" ]; then
      # Between root's move and the making of the folder anew, the student plants a link to a
      # folder at the name: the rest of root's command refuses it, giving nobody that folder.
      as_named "${command%% && *}" || fail "the move failed: $(cat "$work/root-output")"
      as_student ln -s "$work/elsewhere" "$folder"
      ! as_named "${command#* && }" || fail "$layout's folder: the mend followed a link at $folder"
      [ "$(stat -c %U "$work/elsewhere")" = root ] || fail "$layout's folder: a folder was given away"
      rm "$folder"
      command=${command#* && }
    fi
    as_named "$command" || fail "$attack: the mend failed: $(cat "$work/root-output")"
    if [ "$attack" = "no sticky bit" ] && [ "$layout" = root ]; then
      # A class folder closed to the class is root's to make the program's folder in.
      ! teacher_runs "$folder" || fail "root's closed class folder: the teacher made a folder in it"
      as_root "$(printed 'mkdir -m 755')" || fail "root's mkdir failed: $(cat "$work/root-output")"
    fi
    expect_installed "$attack" "$folder"
    case $attack in
    *folder)
      [ -f "$folder.moved-aside/notes" ] || fail "$attack: the student's folder was not kept aside"
      ;;
    link)
      [ -z "$(ls -A "$work/elsewhere")" ] || fail "the link's folder was written"
      ;;
    esac
  done
  done
  # The documented setup: root gives the class folder to the teacher and the class, closed to
  # the class (2750), so that no student's folder takes the program folder's name, and the
  # teacher's install makes it.
  rm -rf "$work/mnt"
  mkdir -p "$maths"
  chown nobody:nogroup "$maths" && chmod 2750 "$maths"
  ! as_student mkdir -m 777 "$maths/Program" 2> /dev/null || fail "a student made the program's folder"
  teacher_runs "$maths/Program" ||
    fail "the documented setup: the run did not go on: $(cat "$work/output")"
  [ "$(stat -c '%U %a' "$maths/Program/pemberic" 2>&1)" = "nobody 755" ] ||
    fail "the documented setup: the program was not installed"
  folder="$maths/Program"
  # In the teacher's own folder, links at the program's names and at the name of the new file an
  # older install wrote are never followed: the program's are replaced, the other is left, and
  # no new file stays behind.
  echo keep > "$left/own"
  chown 65534:65534 "$left/own"
  ln -s "$left/own" "$folder/.pemberic.installing"
  ln -sf "$left/own" "$folder/pemberic-class"
  chown -h 65534:65534 "$folder/.pemberic.installing" "$folder/pemberic-class"
  teacher_runs "$folder" || fail "links in the program's folder: the run failed: $(cat "$work/output")"
  [ "$(cat "$left/own")" = keep ] && [ -f "$folder/pemberic-class" ] &&
    [ ! -L "$folder/pemberic-class" ] && [ -L "$folder/.pemberic.installing" ] &&
    ! ls -A "$folder" | grep -q '[.]new-' ||
    fail "the install followed a link in the program's folder"

  # A clone root owns, with no build folder yet, made by a local git clone of another repository
  # of root's: the two share their object files by hard link.
  : > "$calls"
  rm -rf "$left" "$work/origin"
  mkdir -p "$work/origin/scripts"
  cp "$source_dir"/scripts/{run,build,install-deps,root-runs}.sh "$work/origin/scripts/"
  git -C "$work/origin" init -q && git -C "$work/origin" add scripts &&
    git -C "$work/origin" -c user.name=root -c user.email=root@localhost commit -qm scripts
  git clone -q "$work/origin" "$left"
  [ "$(find "$left/.git/objects" -type f -links +1 | wc -l)" -gt 0 ] ||
    fail "a local clone of root's: git made no hard links, so the case tests nothing"
  if as_plain "$work/sudo" bash "$left/scripts/build.sh" pemberic; then
    fail "a clone of root's: the build went on"
  fi
  expect_said "a clone of root's" "The repository's folder $left is root's"
  ! grep -q 'chown' "$work/output" ||
    fail "a clone of root's: root is given a chown: $(cat "$work/output")"
  ! grep -q '^cmake' "$calls" || fail "a clone of root's: CMake was started"
  # Every command printed for root is run by root: the repository the clone came from keeps no
  # file of the teacher's.
  while IFS= read -r line; do
    [[ $line == sudo\ * ]] || continue
    as_root "$line" || fail "root's printed $line failed: $(cat "$work/root-output")"
  done < <(grep -E '^    ' "$work/output" | sed 's/^ *//')
  [ -z "$(find "$work/origin" "$left" ! -user root -print -quit)" ] ||
    fail "a clone of root's: root's commands gave files away: $(find "$work/origin" ! -user root | head -n3)"
  # The teacher's own copy, as the message gives it, in the teacher's home.
  home="$work/teacher-home"
  mkdir -p "$home"
  chown 65534:65534 "$home"
  clone=$(printed 'git clone')
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" bash -c "$clone" \
    > "$work/clone-output" 2>&1 || fail "the printed git clone failed: $(cat "$work/clone-output")"
  [ -f "$home/pemberic/scripts/run.sh" ] || fail "the printed git clone made no copy"
  # The copy of one's own is the first command given, before root's.
  [ "$(grep -E '^    ' "$work/output" | head -n1 | sed 's/^ *//')" = "$clone" ] ||
    fail "a clone of root's: the git clone is not the first command: $(cat "$work/output")"

  # A second teacher (nobody) in a colleague's clone (the account 4242's), which holds that
  # colleague's build: the first thing said is the git clone of a copy of one's own, never root's
  # removal of the colleague's build, and never an "Or" with nothing before it. Run as printed,
  # the clone makes the copy, and the colleague's clone and build stay as they were.
  colleague="$work/colleague"
  rm -rf "$colleague" "$home/pemberic"
  mkdir -p "$colleague/scripts" "$colleague/build"
  cp "$source_dir"/scripts/{run,build,install-deps,root-runs}.sh "$colleague/scripts/"
  echo built > "$colleague/build/marker"
  git -C "$colleague" init -q && git -C "$colleague" add scripts &&
    git -C "$colleague" -c user.name=c -c user.email=c@localhost commit -qm scripts
  chown -R 4242:4242 "$colleague"
  chmod 755 "$colleague"
  : > "$calls"
  if as_plain "$work/sudo" bash "$colleague/scripts/run.sh"; then
    fail "a colleague's clone: the run went on"
  fi
  expect_said "a colleague's clone" "The repository's folder $colleague is the account 4242's"
  ! grep -qE 'rm -rf|chown|^Or ' "$work/output" ||
    fail "a colleague's clone: root is given the colleague's work: $(cat "$work/output")"
  first=$(grep -E '^    ' "$work/output" | head -n1 | sed 's/^ *//')
  [[ $first == "git clone "* ]] || fail "a colleague's clone: the first command is not git clone: $(cat "$work/output")"
  ! grep -q '^cmake' "$calls" || fail "a colleague's clone: CMake was started"
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" bash -c "$first" \
    > "$work/clone-output" 2>&1 || fail "the printed git clone of a colleague's clone failed: $(cat "$work/clone-output")"
  [ -f "$home/pemberic/scripts/run.sh" ] && [ "$(stat -c %U "$home/pemberic")" = nobody ] ||
    fail "the printed git clone of a colleague's clone made no copy of this account's"
  [ "$(cat "$colleague/build/marker")" = built ] && [ "$(stat -c %u "$colleague/build")" = 4242 ] ||
    fail "the colleague's build was changed"
else
  echo "skipped the folders of another account: making them, and acting as a plain account," \
       "needs root (and setpriv)"
fi

# --- Packages missing on a machine without sudo ---------------------------------------------
# Root is given the system's own command for the missing packages, never a script of the
# teacher's; run as root reads it, it installs exactly those.
mkdir -p "$work/nosudo" "$work/apt"
for tool in bash grep; do ln -s "$(command -v "$tool")" "$work/nosudo/$tool"; done
printf '#!/bin/bash\n[ "$1" = -u ] && echo 1000 || exec %q "$@"\n' "$(command -v id)" \
  > "$work/nosudo/id"
printf '#!/bin/bash\n[ "${*: -1}" = xauth ] || printf "install ok installed"\n' \
  > "$work/nosudo/dpkg-query"
printf '#!/bin/bash\necho "apt-get $*" >> %q\n' "$work/apt/calls" > "$work/apt/apt-get"
# Only the scripts written here: chmod follows a link, and the links lead to the system's own
# programs, which a plain account may not change.
chmod +x "$work/nosudo/id" "$work/nosudo/dpkg-query" "$work/apt/apt-get"
if env PATH="$work/nosudo" bash "$work/repo/scripts/install-deps.sh" > "$work/output" 2>&1; then
  fail "missing packages without sudo: the script went on"
fi
! grep -q 'bash ' "$work/output" || fail "root is asked to run a script: $(cat "$work/output")"
root_line=$(grep -E '^    apt-get ' "$work/output" | sed 's/^ *//') || true
PATH="$work/apt:$PATH" bash -c "$root_line" ||
  fail "root's command for the missing packages failed: $(cat "$work/output")"
[ "$(cat "$work/apt/calls" 2>&1)" = "$(printf 'apt-get update\napt-get install -y --no-install-recommends xauth')" ] ||
  fail "root's command should install xauth alone; it ran: $(cat "$work/apt/calls" 2>&1)"

# --- The test command builds everything -----------------------------------------------------
run bash "$work/repo/scripts/test.sh"
[ "$(built_targets)" = "<all>" ] ||
  fail "the test command should build everything; it built: $(built_targets | tr '\n' ';')"
grep -q '^ctest ' "$calls" || fail "the test command ran no tests"

[ $failures -eq 0 ] && echo "run and test commands: all checks passed"
exit $((failures > 0))
