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
bash scripts/install-deps.sh
bash scripts/build.sh pemberic
# Only the program is installed; the records beside it are left as they are.
cmake --install build --prefix "$program_dir" >/dev/null
# Nobody but the owner may change the program or its folder, whatever the umask, also when the
# folder was there already (made under umask 002 in a setgid class folder, say): whoever could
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
