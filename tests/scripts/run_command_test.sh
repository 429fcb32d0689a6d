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
#     alone.
#   - A build folder that another account left is named, with its mend, before CMake starts.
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
cp "$source_dir"/scripts/{run,test,build,install-deps}.sh "$work/repo/scripts/"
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
umask "$old_umask"

# --- A build folder another account left ----------------------------------------------------
# A run as root leaves build/ root's. The teacher's own run is told so, naming a file and the
# mend, before CMake starts (which would fail part-way, unable to write there); once mended, the
# build goes on.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
  left="$work/left"
  mkdir -p "$left/scripts" "$left/build/tests"
  cp "$source_dir"/scripts/{run,build,install-deps}.sh "$left/scripts/"
  touch "$left/build/tests/test_devtools[1]_include.cmake"
  chown -R 65534:65534 "$left"
  chown 0:0 "$left/build/tests/test_devtools[1]_include.cmake"
  chmod 755 "$work" "$work/bin"
  : > "$calls"
  chmod 666 "$calls"
  as_plain() {
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$left" PATH="$work/bin:$PATH" \
      bash "$left/scripts/build.sh" pemberic > "$work/output" 2>&1
  }
  if as_plain; then
    fail "a build folder of another account: the build went on"
  fi
  for said in "build/tests/test_devtools[1]_include.cmake (root's)" \
              "sudo chown -R nobody:nogroup $left/build" "sudo rm -rf $left/build"; do
    grep -qF -- "$said" "$work/output" ||
      fail "a build folder of another account: the message does not say \"$said\":" \
           "$(cat "$work/output")"
  done
  ! grep -q '^cmake' "$calls" || fail "a build folder of another account: CMake was started"
  chown -R 65534:65534 "$left/build"
  as_plain || fail "a mended build folder: the build did not go on: $(cat "$work/output")"
  grep -q '^cmake --build' "$calls" || fail "a mended build folder: nothing was built"
else
  echo "skipped the build folder of another account: making one, and acting as a plain account," \
       "needs root (and setpriv)"
fi

# --- The test command builds everything -----------------------------------------------------
run bash "$work/repo/scripts/test.sh"
[ "$(built_targets)" = "<all>" ] ||
  fail "the test command should build everything; it built: $(built_targets | tr '\n' ';')"
grep -q '^ctest ' "$calls" || fail "the test command ran no tests"

[ $failures -eq 0 ] && echo "run and test commands: all checks passed"
exit $((failures > 0))
