#!/usr/bin/env bash
# Checks the table of guards and how scripts/check-guards.sh reads a table, without building:
#   - every row of tests/guard_mutations.tsv has its six fields, and its original text is found
#     exactly once in its file (a table gone stale after a change to a guard says which row);
#   - a small table of its own: an empty mutation (a text removed) is a field of its own, an
#     original found twice or not at all and a row with a missing field are each named, the
#     --row and --match options choose the rows they say.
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

[ $failures -eq 0 ] && echo "passed"
[ $failures -eq 0 ]
