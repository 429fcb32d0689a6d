#!/usr/bin/env bash
# Configures ./build and builds the targets named as arguments, or everything (the program, the
# tests and the benchmarks) when none is named.
#   scripts/build.sh            everything (the test command)
#   scripts/build.sh pemberic   the program and the libraries it links (the run command)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/root-runs.sh
# A clone of another account's (a colleague's, say) is that account's work: a build in it would
# use or spoil that account's build folder, and removing its build folder helps nobody. A clone
# this account may not write (one root made, say) cannot hold the build folder, and CMake would
# fail part-way ("Unable to (re)create the private pkgRedirects directory"). Either way the first
# thing said is the copy of this account's own, before CMake starts, and nothing else. Root may
# write anywhere, so it is not asked.
if [ "$(id -u)" -ne 0 ]; then
  owner_id=$(stat -c %u -- . 2>/dev/null || echo unknown)
  if [ "$owner_id" != "$(id -u)" ] && { [ "$owner_id" != 0 ] || [ ! -w . ] || [ ! -x . ]; }; then
    owner=$(id -un -- "$owner_id" 2>/dev/null || echo "the account $owner_id")
    echo "The repository's folder $PWD is ${owner}'s, not this account's ($(id -un)): a build" \
         "here would be in that account's folder, not in one of this account's own." \
         "Clone the repository into a folder of this account's and run the command there:" >&2
    # A clone of another account's is one git does not read as this account ("detected dubious
    # ownership"), also for a plain clone: the copy is made through git's own transport, whose
    # reading side is told that this one clone is to be read.
    here=$(pwd -P)
    if printable_word "$here"; then
      upload_pack="git -c safe.directory=$(env printf '%q' "$here/.git") upload-pack"
      echo "    git clone --no-local -u $(env printf '%q' "$upload_pack")" \
           "$(env printf '%q' "$here") ~/pemberic" >&2
    else
      no_command_for "$here"
    fi
    # Nothing is given to this account by root, not even root's own clone: a clone made by a
    # local git clone shares its object files with the repository it came from, by hard link,
    # and a chown -R of it would give that repository's files to this account too.
    exit 1
  fi
fi
# A build folder that another account left behind (a run as root, say) cannot be written by this
# account, and CMake would fail part-way ("file failed to open for writing (Permission denied)"):
# name it, and how to mend it, before CMake starts.
if [ "$(id -u)" -ne 0 ] && { [ -e build ] || [ -L build ]; }; then
  foreign=$(find -H build ! -user "$(id -u)" -print -quit 2>/dev/null) || foreign=${foreign:-build}
  if [ -n "$foreign" ]; then
    # build itself may be a link to the folder: its owner is the folder's.
    owner=$( ([ "$foreign" = build ] && stat -L -c %U -- build || stat -c %U -- "$foreign") \
      2>/dev/null || echo "another account")
    # Removed, not given to this account: rm -rf never follows a link another account left in
    # it, and unlinks a second name of a file without touching the file (chown -R would give
    # the file behind a hard link to this account).
    echo "The build folder $PWD/build holds files of another account, such as $foreign" \
         "(${owner}'s), left by a build that ran as $owner: this account, $(id -un), cannot" \
         "write them. Have the folder removed, and the next build starts from nothing:" >&2
    root_runs rm -rf "$PWD/build"
    exit 1
  fi
fi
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
