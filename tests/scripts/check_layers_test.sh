#!/usr/bin/env bash
# Checks scripts/check-layers.cmake on a small tree of its own, one include at a time in the
# platform layer's clock.cpp: every form the compiler takes for a header of the lesson layer above
# (quotes, angle brackets, a path through "..", "./" or doubled slashes, a blank or a comment
# after the "#", include_next, a line continued) is refused, naming the file; a header named by a
# macro is refused as one the check cannot judge; an include of the platform's own headers, of a
# system header, and a text that only looks like an include are let be. Then the project's own src/
# passes.
#
# Usage: check_layers_test.sh <source folder> <cmake>
set -uo pipefail
source_dir=$1
cmake=$2
script=$source_dir/scripts/check-layers.cmake
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/platform/sub" "$work/src/lesson"
: > "$work/src/platform/clock.h"
: > "$work/src/platform/sub/inner.h"
: > "$work/src/lesson/lesson_state.h"

# Each case: refused or passed, then the text of clock.cpp ($'...' for a line break).
cases=(
  refused '#include "lesson/lesson_state.h"'
  refused '#include <lesson/lesson_state.h>'
  refused '#include "../lesson/lesson_state.h"'
  refused '#include <platform/../lesson/lesson_state.h>'
  refused '#include "./../lesson/lesson_state.h"'
  refused '#include "..//lesson//lesson_state.h"'
  refused '#include "lesson//lesson_state.h"'
  refused '#include "sub/../../lesson/lesson_state.h"'
  refused '  #   include   "lesson/lesson_state.h"'
  refused '#/* a note */include "lesson/lesson_state.h"'
  refused '%:include "lesson/lesson_state.h"'
  refused '#include"lesson/lesson_state.h"'
  refused '#include_next <lesson/lesson_state.h>'
  refused "#include \\"$'\n'"\"lesson/lesson_state.h\""
  refused $'int x;\n#include "../lesson/lesson_state.h" // the state'
  refused $'#define STATE "lesson/lesson_state.h"\n#include STATE'
  passed '#include "clock.h"'
  passed '#include "platform/clock.h"'
  passed '#include <platform/clock.h>'
  passed '#include "sub/inner.h"'
  passed '#include "sub/../clock.h"'
  passed '#include <QString>'
  passed '#include <vector>'
  passed '// #include "lesson/lesson_state.h" is not written here'
  passed 'const char *text = "lesson/lesson_state.h";'
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  expected=${cases[i]}
  text=${cases[i + 1]}
  printf '%s\n' "$text" > "$work/src/platform/clock.cpp"
  said=$("$cmake" -DPEMBERIC_CHECKED_SOURCES="$work/src" -P "$script" 2>&1)
  status=$?
  if [ "$expected" = refused ]; then
    if [ $status -eq 0 ]; then
      fail "not refused: $text"
    elif ! grep -q 'src/platform/clock.cpp' <<<"$said"; then
      fail "refused without naming the file: $text"$'\n'"$said"
    fi
  elif [ $status -ne 0 ]; then
    fail "refused: $text"$'\n'"$said"
  fi
done

if ! said=$("$cmake" -P "$script" 2>&1); then
  fail "the project's own sources are refused:"$'\n'"$said"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "every include form judged as expected"
