#!/usr/bin/env bash
# Checks the README's two commands from the outside: a copy of scripts/ whose build folder is
# the tested build runs with stand-ins for the package manager, the build, ctest and Xvfb (each
# notes how it was called), and with the real `cmake --install` into a scratch home.
#
#   - The run command builds the program alone, never the tests or benchmarks; the test command
#     builds everything.
#   - The run command installs the program into ~/Pemberic/Program (or $PEMBERIC_PROGRAM_DIR)
#     and starts it from there, so its records live outside the build and the repository.
#   - Installing a newer program over that folder leaves the records beside it as they were.
#   - Under umask 002 in a setgid folder, the program and its folder are writable by their owner
#     alone; under umask 077, every folder the install makes is open to read (drwxr-xr-x).
#   - A build folder that another account left, a clone this account may not write, and a program
#     folder it may not make are named, with their mend and who runs it, before CMake starts.
#
# Usage: run_command_test.sh <source folder> <build folder> <cmake>
set -euo pipefail
source_dir=$1
build_dir=$2
real_cmake=$3

work=$(mktemp -d)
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
# Configuring and building are noted, not done (the build is the tested one); installing is real.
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
[ "$(built_targets)" = pemberic ] ||
  fail "the run command should build the program alone; it built: $(built_targets | tr '\n' ';')"
[ -x "$program_dir/pemberic" ] || fail "no program installed in $program_dir"
cmp -s "$build_dir/pemberic" "$program_dir/pemberic" ||
  fail "the installed program is not the one built"
[ "$(ls -A "$program_dir")" = pemberic ] ||
  fail "the program folder should hold the program alone, it holds: $(ls -A "$program_dir" | tr '\n' ' ')"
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
# install makes, and one that was there already, made under that umask.
mkdir -p "$work/class"
chmod 2775 "$work/class"
mkdir "$work/class/Existing"
chmod 2775 "$work/class/Existing"
old_umask=$(umask)
umask 002
for folder in "$work/class/Program" "$work/class/Existing"; do
  run env PEMBERIC_PROGRAM_DIR="$folder" bash "$work/repo/scripts/run.sh"
  modes="$(stat -c %a "$folder") $(stat -c %a "$folder/pemberic")"
  [ "$modes" = "2755 755" ] ||
    fail "umask 002, $folder: the folder and the program should be 2755 755, they are $modes"
done
# Under umask 077 every folder the install makes, the program's and those above it, is open to
# the class (in a setgid folder, setgid too), by the run command and by `cmake --install` alike.
umask 077
run env PEMBERIC_PROGRAM_DIR="$work/srv/x/Program" bash "$work/repo/scripts/run.sh"
run env PEMBERIC_PROGRAM_DIR="$work/class/y/Program" bash "$work/repo/scripts/run.sh"
run "$real_cmake" --install "$build_dir" --prefix "$work/opt/z/Program"
for expected in "$work/srv 755" "$work/srv/x 755" "$work/srv/x/Program 755" \
                "$work/srv/x/Program/pemberic 755" "$work/class/y 2755" \
                "$work/class/y/Program 2755" "$work/opt/z 755" "$work/opt/z/Program 755"; do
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
  chown -R 65534:65534 "$left"
  chown 0:0 "$left/build/tests/test_devtools[1]_include.cmake"
  chmod 755 "$work" "$work/bin"
  : > "$calls"
  chmod 666 "$calls"
  # The root command as it is shown: sudo where there is sudo (a stand-in one on the path here,
  # as teachers' machines have it), else the command itself, for root to run.
  mkdir -p "$work/sudo"
  printf '#!/bin/sh\nexit 1\n' > "$work/sudo/sudo"
  chmod 755 "$work/sudo" "$work/sudo/sudo"
  as_plain() { # <extra path> <script> [arguments]: as nobody, into $work/output
    local extra=$1
    shift
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$left" \
      PATH="$work/bin${extra:+:$extra}:$PATH" "$@" > "$work/output" 2>&1
  }
  expect_said() { # <case> <words>...
    local what=$1 said
    shift
    for said in "$@"; do
      grep -qF -- "$said" "$work/output" ||
        fail "$what: the message does not say \"$said\": $(cat "$work/output")"
    done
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
    expect_said "$what" "build/tests/test_devtools[1]_include.cmake (root's)" "$root" \
      "${cmd_prefix}chown -R nobody:nogroup $left/build" "${cmd_prefix}rm -rf $left/build"
    ! grep -q '^cmake' "$calls" || fail "$what: CMake was started"

    # A program folder whose parent is root's.
    mkdir -p "$work/roots"
    what="a program folder in root's folder (${root% })"
    if as_plain "$extra" env PEMBERIC_PROGRAM_DIR="$work/roots/Program" \
         bash "$left/scripts/run.sh"; then
      fail "$what: the run went on"
    fi
    expect_said "$what" "$work/roots is root's, and this account, nobody, may not write it" \
      "$root" "${cmd_prefix}install -d -o nobody -g nogroup -m 755 $work/roots/Program"
    ! grep -q '^cmake' "$calls" || fail "$what: CMake was started"
  done
  chown -R 65534:65534 "$left/build"
  as_plain "" bash "$left/scripts/build.sh" pemberic ||
    fail "a mended build folder: the build did not go on: $(cat "$work/output")"
  grep -q '^cmake --build' "$calls" || fail "a mended build folder: nothing was built"

  # A clone root owns, with no build folder yet.
  : > "$calls"
  rm -rf "$left/build"
  chown 0:0 "$left"
  if as_plain "$work/sudo" bash "$left/scripts/build.sh" pemberic; then
    fail "a clone of root's: the build went on"
  fi
  expect_said "a clone of root's" "The repository's folder $left is root's" \
    "sudo chown -R nobody:nogroup $left"
  ! grep -q '^cmake' "$calls" || fail "a clone of root's: CMake was started"
else
  echo "skipped the folders of another account: making them, and acting as a plain account," \
       "needs root (and setpriv)"
fi

# --- The test command builds everything -----------------------------------------------------
run bash "$work/repo/scripts/test.sh"
[ "$(built_targets)" = "<all>" ] ||
  fail "the test command should build everything; it built: $(built_targets | tr '\n' ';')"
grep -q '^ctest ' "$calls" || fail "the test command ran no tests"

[ $failures -eq 0 ] && echo "run and test commands: all checks passed"
exit $((failures > 0))
