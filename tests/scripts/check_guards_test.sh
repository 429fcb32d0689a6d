#!/usr/bin/env bash
# Checks the table of guards and how scripts/check-guards.sh reads a table, without building:
#   - every row of tests/guard_mutations.tsv has its six fields, and its original text is found
#     exactly once in its file (a table gone stale after a change to a guard says which row);
#   - a small table of its own: an empty mutation (a text removed) is a field of its own, an
#     original found twice or not at all and a row with a missing field are each named, the
#     --row and --match options choose the rows they say;
#   - a run of the script on a small tree of its own, whose stand-in test program (no compiler
#     needed) fails, crashes, dies after a first failure or passes as the mutated file says: only
#     the row whose chosen test fails is caught, the crash and the death are named as not caught,
#     the row that passes survives, and --keep keeps each row's log.
#
# Usage: check_guards_test.sh <source folder>
set -uo pipefail
source_dir=$1
script=$source_dir/scripts/check-guards.sh
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

if ! said=$(bash "$script" --check-table 2>&1); then
  fail "the table has rows that cannot be applied:"
  echo "$said" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tab=$'\t'
printf 'int Guard() { return a && b; }\nint Twice() { return c; }\nint Again() { return c; }\n' \
  > "$work/guarded.cpp"
# The table names its file from the repository's root.
relative=$(realpath --relative-to="$source_dir" "$work/guarded.cpp")
{
  echo "# a comment, and a blank line, are no rows"
  echo
  echo "removed${tab}$relative${tab}a && ${tab}${tab}test_x${tab}X.Y"
  echo "twice${tab}$relative${tab}return c;${tab}return 0;${tab}test_x${tab}X.Y"
  echo "missing${tab}$relative${tab}return d;${tab}return 0;${tab}test_x${tab}X.Y"
  echo "short${tab}$relative${tab}return a${tab}test_x${tab}X.Y"
} > "$work/table.tsv"

said=$(bash "$script" --table "$work/table.tsv" --check-table 2>&1)
status=$?
[ $status -eq 1 ] || fail "a table with bad rows: exit status $status, not 1"
grep -q '^line 6: 5 fields, not 6' <<< "$said" || fail "the short row is not named: $said"
grep -q 'twice .*found 2 times' <<< "$said" || fail "the row found twice is not named: $said"
grep -q 'missing .*found 0 times' <<< "$said" || fail "the row not found is not named: $said"
grep -q 'removed' <<< "$said" && fail "the row with an empty mutation is refused: $said"
grep -q '^3 rows, 3 that cannot be applied$' <<< "$said" || fail "the closing count: $said"

listed=$(bash "$script" --table "$work/table.tsv" --list --match 'twice|miss' 2>&1)
[ "$(grep -c . <<< "$listed")" = 2 ] || fail "--match chose other rows: $listed"
listed=$(bash "$script" --table "$work/table.tsv" --list --row removed 2>&1)
grep -q "^removed (line 3: $relative; test_x --gtest_filter=X.Y)$" <<< "$listed" ||
  fail "--row chose other rows: $listed"
bash "$script" --table "$work/table.tsv" --list --row nothing > /dev/null 2>&1
[ $? -eq 2 ] || fail "a row nobody has is not refused"

# A tree of its own, laid out as the repository is (the script and its table in it), whose one
# "test program" is a script the build copies into the build folder.
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/tests"
cp "$script" "$tree/scripts/check-guards.sh"
printf 'int Guard() { return SOUND; }\n' > "$tree/guarded.cpp"
cat > "$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(guards NONE)
add_custom_target(test_x ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/test_x.sh ${CMAKE_BINARY_DIR}/test_x
  COMMAND chmod +x ${CMAKE_BINARY_DIR}/test_x)
CMAKE
# The stand-in: two tests, X.Y and X.Z; what X.Y does is what the guarded file now says.
cat > "$tree/test_x.sh" <<'PROGRAM'
#!/usr/bin/env bash
for word in "$@"; do
  [ "$word" = --gtest_list_tests ] && { printf 'X.\n  Y\n'; exit 0; }
done
state=$(grep -o 'SOUND\|FAILS\|CRASHES\|DIES\|OTHER' "$(dirname "$0")/../guarded.cpp")
echo "[ RUN      ] X.Y"
case $state in
  SOUND) echo "[       OK ] X.Y (0 ms)" ;;
  FAILS) printf 'guarded.cpp:1: Failure\n[  FAILED  ] X.Y (0 ms)\n[  FAILED  ] 1 test, listed below:\n[  FAILED  ] X.Y\n'
         exit 1 ;;
  CRASHES) kill -SEGV $$ ;;
  DIES) printf 'guarded.cpp:1: Failure\nUnexpected message box\n'; kill -ABRT $$ ;;
  OTHER) printf '[       OK ] X.Y (0 ms)\n[  FAILED  ] X.Z (0 ms)\n'; exit 1 ;;
esac
PROGRAM
{
  echo "fails${tab}guarded.cpp${tab}SOUND${tab}FAILS${tab}test_x${tab}X.*"
  echo "crashes${tab}guarded.cpp${tab}SOUND${tab}CRASHES${tab}test_x${tab}X.*"
  echo "dies${tab}guarded.cpp${tab}SOUND${tab}DIES${tab}test_x${tab}X.*"
  echo "another test fails${tab}guarded.cpp${tab}SOUND${tab}OTHER${tab}test_x${tab}X.Y"
  echo "passes${tab}guarded.cpp${tab}SOUND${tab}SOUND; ${tab}test_x${tab}X.Y"
} > "$tree/tests/guard_mutations.tsv"
if ! command -v cmake > /dev/null || ! command -v ninja > /dev/null || ! command -v git > /dev/null
then
  fail "cmake, ninja and git are needed to run the script on a tree of its own"
else
  git -C "$tree" init -q
  said=$(bash "$tree/scripts/check-guards.sh" --keep -v 2>&1)
  status=$?
  [ $status -eq 1 ] || fail "rows not caught: exit status $status, not 1: $said"
  grep -q '^caught: fails (by X.Y)$' <<< "$said" || fail "the failing row is not caught: $said"
  for row in crashes dies "another test fails"; do
    grep -q "^not caught: $row (line [0-9]*: guarded.cpp; test_x" <<< "$said" ||
      fail "the row \"$row\" is not named as not caught: $said"
    grep -q "^caught: $row" <<< "$said" && fail "the row \"$row\" counts as caught: $said"
  done
  grep -q '^survives: passes ' <<< "$said" || fail "the passing row does not survive: $said"
  grep -q '^5 rows: 1 caught, 1 survived, 3 not caught by a failing test, 0 could not be applied$' \
    <<< "$said" || fail "the closing count: $said"
  for line in 1 2 3 4 5; do
    [ -s "$tree/build-guards/logs/line-$line.log" ] || fail "--keep kept no log of line $line"
  done
  grep -q 'Unexpected message box' "$tree/build-guards/logs/line-3.log" ||
    fail "the log of the row that died does not hold what it said"
fi

[ $failures -eq 0 ] && echo "passed"
[ $failures -eq 0 ]
