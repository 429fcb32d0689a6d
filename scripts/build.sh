#!/usr/bin/env bash
# Configures ./build and builds the targets named as arguments, or everything (the program, the
# tests and the benchmarks) when none is named.
#   scripts/build.sh            everything (the test command)
#   scripts/build.sh pemberic   the program and the libraries it links (the run command)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# Line tables only (-g1): stack traces and gdb's "where" still name files and lines, and the whole
# build takes about a third less time than with full debug information, which keeps a build from
# nothing on a two-core machine short.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$jobs" --target "$@"
else
  cmake --build build -j"$jobs"
fi
