#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need (only those missing),
# and any further packages named as arguments (a benchmark's tools).
set -euo pipefail
packages=(cmake ninja-build g++ ccache qt6-base-dev libgl-dev libgtest-dev fonts-liberation
          libbenchmark-dev fonts-dejavu-core fonts-urw-base35 xvfb xauth poppler-utils acl strace
          openbox xdotool wmctrl x11-utils "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
    command -v sudo > /dev/null || {
      echo "These Debian packages are missing: ${missing[*]}. Installing them needs root, and" \
           "sudo is not installed: as root (su -, or a root login), run" >&2
      echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      echo "then run this command again." >&2
      exit 1
    }
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
