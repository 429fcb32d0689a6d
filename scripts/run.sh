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
source scripts/root-runs.sh
program_dir=${PEMBERIC_PROGRAM_DIR:-$HOME/Pemberic/Program}
# The program's folder and every folder above it are judged as the program judges its own folder
# when it starts, by the class tool's install mode: a folder another account made or may change,
# or one this account may not write, is named with its mend before the program is built or
# anything copied. The tool is built first for that check: a small part of the build, the
# platform layer and the class tools alone (PEMBERIC_CLASS_TOOL_PARTS in cmake/layers.cmake),
# about three minutes of processor time with an empty compiler cache (README.md, Run it).
bash scripts/install-deps.sh
bash scripts/build.sh pemberic-class
if ! build/pemberic-class install --check "$program_dir"; then
  # Or a folder of this account's that the same check takes, named in a command that runs as it
  # stands, from any folder.
  for other in "$HOME/Pemberic/Program" "$HOME/.local/share/pemberic/Program"; do
    if [ "$other" != "$program_dir" ] && printable_word "$other" &&
       printable_word "$PWD/scripts/run.sh" &&
       build/pemberic-class install --check "$other" >/dev/null 2>&1; then
      echo "Or install it into $other, a folder of this account's, with:" >&2
      echo "    PEMBERIC_PROGRAM_DIR=$(env printf '%q' "$other") bash" \
           "$(env printf '%q' "$PWD/scripts/run.sh")" >&2
      break
    fi
  done
  exit 1
fi
bash scripts/build.sh pemberic
# Only the program and the tool are installed, each replacing the old one whole; the records
# beside them are left as they are. The folder is judged again as they are copied.
build/pemberic-class install "$program_dir" >/dev/null
echo "Starting $program_dir/pemberic."
cd "$program_dir"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./pemberic
else
  echo "No display: starting the program under Xvfb."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./pemberic
fi
