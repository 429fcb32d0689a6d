#!/usr/bin/env bash
# Checks that every C++ source and header the repository tracks reads as clang-format writes it
# with the repository's .clang-format, and names each file that does not. To format them all:
#   clang-format -i $(git ls-files '*.cpp' '*.h')
# Usage: check-format.sh [<source folder>]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (bash scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# The tracked files in a git checkout, otherwise every source below the code folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
# One run over every file; each place that differs is reported as "<file>:<line>:<col>: error".
if report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "${#files[@]} files follow .clang-format"
  exit 0
fi
echo "These files do not follow .clang-format ($(clang-format --version)):" >&2
grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2 ||
  echo "$report" >&2
echo "Format them with: clang-format -i <file>..." >&2
exit 1
