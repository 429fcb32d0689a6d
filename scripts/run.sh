#!/usr/bin/env bash
# Installs what is missing, builds the program (only the program: the tests are built by
# scripts/test.sh), installs it into its own folder and starts it there (under Xvfb when there is
# no display).
#
# The program keeps its records in its own folder, and in network mode in that folder's parent,
# so it runs from a folder outside the build and the repository, which a rebuild or a fresh
# clone never touches: $PEMBERIC_PROGRAM_DIR, by default ~/Pemberic/Program.
set -euo pipefail
cd "$(dirname "$0")/.."
program_dir=${PEMBERIC_PROGRAM_DIR:-$HOME/Pemberic/Program}
source scripts/root-runs.sh
# The program's folder, or the nearest folder above it that is there, must be this account's to
# write, or the install would fail part-way in CMake ("file cannot create directory"): name it,
# and how to mend it, before anything is built.
there=$program_dir
while [ ! -e "$there" ] && [ ! -L "$there" ]; do there=$(dirname -- "$there"); done
if [ ! -d "$there" ] || [ ! -w "$there" ] || [ ! -x "$there" ]; then
  if [ -d "$there" ]; then
    why="$there is $(stat -L -c %U -- "$there")'s, and this account, $(id -un), may not write it"
  else
    why="$there is not a folder"
  fi
  echo "The program cannot be installed into $program_dir: $why. Have root make the program's" \
       "folder this account's:" >&2
  root_runs install -d -o "$(id -un)" -g "$(id -gn)" -m 755 "$program_dir"
  echo "or install it into a folder of this account's: PEMBERIC_PROGRAM_DIR=<folder> bash" \
       "scripts/run.sh" >&2
  exit 1
fi
bash scripts/install-deps.sh
bash scripts/build.sh pemberic
# Only the program is installed; the records beside it are left as they are.
cmake --install build --prefix "$program_dir" >/dev/null
# The folders the install makes are drwxr-xr-x whatever the umask (src/CMakeLists.txt). Nobody
# but the owner may change the program or its folder, whatever the umask, also when the folder
# was there already (made under umask 002 in a setgid class folder, say): whoever could
# would put a program of their own in its place, and it would run as everyone who starts it.
chmod go-w "$program_dir" "$program_dir/pemberic"
echo "Starting $program_dir/pemberic."
cd "$program_dir"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./pemberic
else
  echo "No display: starting the program under Xvfb."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./pemberic
fi
