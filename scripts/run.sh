#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/pemberic
else
  echo "No display: starting the program under Xvfb."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/pemberic
fi
