#!/usr/bin/env bash
# Runs the table of guards (tests/guard_mutations.tsv): each row's mutation alone, applied to a
# copy of the tree, the row's test program rebuilt and its test run. A row is caught only where a
# test its filter chooses fails (gtest's "[  FAILED  ] Suite.Name" for it) or hangs; a test
# program that ends otherwise (a crash, a test that dies after a first failure) catches nothing,
# and the row is named. A row whose test still passes survives: its guard could go and no test
# would say so. Slow (a rebuild a row), and not part of the test command; docs/testing.md says
# when to run it.
#
#   scripts/check-guards.sh [-j N] [--row GUARD] [--match PATTERN] [--keep] [--no-baseline] [-v]
#   scripts/check-guards.sh --check-table     the table alone: every row's text is found once
#   scripts/check-guards.sh --list            the rows the options choose, one a line
#
#   -j N             rows run N at a time, each job in a copy of its own with its own build
#                    folder (the build in each job uses one core: -j 3 keeps to three)
#   --row GUARD      the row whose guard is GUARD (may be given more than once)
#   --match PATTERN  the rows whose guard, file or filter matches the extended regular
#                    expression PATTERN
#   --keep           leave the copies and their builds (under build-guards/) for the next run,
#                    which then rebuilds only what changed, and each row's log (build-guards/logs/,
#                    named by the row's line in the table)
#   --no-baseline    do not first run each row's test on the unchanged copy (it must pass there,
#                    or the row says nothing)
#   -v, --verbose    print the caught rows too, with the tests that failed
#   --table FILE     another table (tests of the script itself)
#
# Exit status: 0 when every row chosen is caught, 1 when one survives, is not caught by a failure
# of its test (its test program crashed, say), cannot be applied (its original text is not found
# exactly once), does not build, or whose test fails unchanged; 2 for a wrong option.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
table=$root/tests/guard_mutations.tsv
jobs=1
keep=0
baseline=1
verbose=0
mode=run
rows_named=()
match=

usage() {
  sed -n '10,28p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case $1 in
    -j) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --row) [ $# -ge 2 ] || usage; rows_named+=("$2"); shift 2 ;;
    --match) [ $# -ge 2 ] || usage; match=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --no-baseline) baseline=0; shift ;;
    -v|--verbose) verbose=1; shift ;;
    --table) [ $# -ge 2 ] || usage; table=$2; shift 2 ;;
    --check-table) mode=check; shift ;;
    --list) mode=list; shift ;;
    -h|--help) usage ;;
    *) echo "check-guards: unknown option $1" >&2; usage ;;
  esac
done
case $jobs in ''|*[!0-9]*|0) echo "check-guards: -j takes a number of jobs, not $jobs" >&2; exit 2 ;; esac
[ -r "$table" ] || { echo "check-guards: no table at $table" >&2; exit 2; }

# The rows: one a line of the table but comments and blank lines, split at tabs. A field may be
# empty (a mutation that removes its text), so adjacent tabs are two fields, as read does not
# split them.
guards=() files=() originals=() mutations=() tests=() filters=() lines=()
table_errors=()
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  case $line in ''|'#'*) continue ;; esac
  fields=()
  rest=$line
  while [[ $rest == *$'\t'* ]]; do
    fields+=("${rest%%$'\t'*}")
    rest=${rest#*$'\t'}
  done
  fields+=("$rest")
  if [ ${#fields[@]} -ne 6 ]; then
    table_errors+=("line $number: ${#fields[@]} fields, not 6 (guard, file, original, mutation, test, filter)")
    continue
  fi
  guards+=("${fields[0]}") files+=("${fields[1]}") originals+=("${fields[2]}")
  mutations+=("${fields[3]}") tests+=("${fields[4]}") filters+=("${fields[5]}") lines+=("$number")
done < "$table"

# The rows the options choose.
chosen=()
for i in "${!guards[@]}"; do
  if [ ${#rows_named[@]} -gt 0 ]; then
    named=0
    for row in "${rows_named[@]}"; do [ "$row" = "${guards[i]}" ] && named=1; done
    [ $named = 1 ] || continue
  fi
  # Read from a here-string, not a pipe: grep -q stops at its first match, and the writer of a
  # pipe it left would die of SIGPIPE, which pipefail reports as no match at all.
  if [ -n "$match" ] &&
     ! grep -qE -- "$match" <<<"${guards[i]}"$'\n'"${files[i]}"$'\n'"${filters[i]}"; then
    continue
  fi
  chosen+=("$i")
done
if [ ${#rows_named[@]} -gt 0 ] || [ -n "$match" ]; then
  if [ ${#chosen[@]} -eq 0 ]; then
    echo "check-guards: no row of $table is chosen by the options" >&2
    exit 2
  fi
fi

# How many times `text` occurs in the file `path` (without overlapping). A text never holds a
# line break (a row is one line), so it is counted line by line, as bytes.
occurrences() {
  [ -n "$2" ] || { echo 0; return; }
  TEXT=$2 LC_ALL=C awk 'BEGIN { text = ENVIRON["TEXT"] }
    { line = $0; while ((at = index(line, text)) > 0) { n++; line = substr(line, at + length(text)) } }
    END { print n + 0 }' "$1"
}

# Writes the file `path` with the first `original` in it replaced by `mutation`, both as they are.
mutate() {
  ORIGINAL=$2 MUTATION=$3 LC_ALL=C awk 'BEGIN { from = ENVIRON["ORIGINAL"]; to = ENVIRON["MUTATION"] }
    !done && (at = index($0, from)) > 0 {
      $0 = substr($0, 1, at - 1) to substr($0, at + length(from)); done = 1
    }
    { print }' "$1" > "$1.mutated" && cat "$1.mutated" > "$1" && rm -f "$1.mutated"
}

# Why row `i` cannot be applied in the tree `tree`, or nothing when it can.
unusable() {
  local i=$1 tree=$2 path=$2/${files[$1]} count
  if [ -z "${guards[i]}" ] || [ -z "${tests[i]}" ] || [ -z "${filters[i]}" ]; then
    echo "a guard, test and filter are needed"
  elif [ "${originals[i]}" = "${mutations[i]}" ]; then
    echo "the mutation is the original text"
  elif [ ! -f "$path" ]; then
    echo "no file ${files[i]}"
  else
    count=$(occurrences "$path" "${originals[i]}")
    [ "$count" = 1 ] || echo "the original text is found $count times in ${files[i]}, not once"
  fi
}

describe() {
  echo "${guards[$1]} (line ${lines[$1]}: ${files[$1]}; ${tests[$1]} --gtest_filter=${filters[$1]})"
}

if [ $mode = list ]; then
  for i in "${chosen[@]}"; do describe "$i"; done
  exit 0
fi

if [ $mode = check ]; then
  bad=${#table_errors[@]}
  [ $bad -eq 0 ] || printf '%s\n' "${table_errors[@]}"
  for i in "${chosen[@]}"; do
    why=$(unusable "$i" "$root")
    if [ -n "$why" ]; then
      echo "cannot be applied: $(describe "$i"): $why"
      bad=$((bad + 1))
    fi
  done
  echo "${#chosen[@]} rows, $bad that cannot be applied"
  [ $bad -eq 0 ]
  exit
fi

if [ ${#table_errors[@]} -gt 0 ]; then
  printf '%s\n' "${table_errors[@]}"
  echo "check-guards: the table has lines it cannot read" >&2
  exit 1
fi

# The copies sit in the repository's own ignored build-guards/, laid out as the repository is
# (the build folder inside the tree), so that a compiler cache whose base folder holds the
# repository finds what the repository's own build compiled.
work=$root/build-guards
mkdir -p "$work"
# One run at a time uses the copies.
exec 9> "$work/.lock"
if ! flock -n 9; then
  echo "check-guards: another run uses $work; wait for it to end" >&2
  exit 2
fi
results=$(mktemp -d "$work/results.XXXXXX")
# Each row's log: what its builds and runs said, named by the row's line in the table.
logs=$work/logs
rm -rf "$logs"
mkdir -p "$logs"
cleanup() {
  rm -rf "$results"
  [ $keep = 1 ] || rm -rf "$logs"
  [ $keep = 1 ] || for j in $(seq 1 "$jobs"); do rm -rf "$work/job$j"; done
  [ $keep = 1 ] || rmdir "$work" 2>/dev/null
  true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A copy of the tree as it is now (committed or not, not ignored) in `dest`/tree. A copy kept from
# an earlier run (--keep) is brought up to date file by file: only a file whose bytes differ is
# written (and so rebuilt), a file gone from the tree goes from the copy.
copy_tree() {
  local dest=$1 incoming=$1/incoming name
  rm -rf "$incoming"
  mkdir -p "$incoming"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' name; do [ -e "$name" ] && printf '%s\0' "$name"; done |
     tar --null -T - -cf -) | tar -xf - -C "$incoming" --no-same-owner
  if [ ! -d "$dest/tree" ]; then
    mv "$incoming" "$dest/tree"
    return
  fi
  (cd "$incoming" && find . -type f -print0) | while IFS= read -r -d '' name; do
    cmp -s -- "$incoming/$name" "$dest/tree/$name" ||
      { mkdir -p "$(dirname "$dest/tree/$name")" && cp -- "$incoming/$name" "$dest/tree/$name"; }
  done
  (cd "$dest/tree" && find . -path ./build -prune -o -type f -print0) |
    while IFS= read -r -d '' name; do
      [ -e "$incoming/$name" ] || rm -f -- "$dest/tree/$name"
    done
  rm -rf "$incoming"
}

# The test program named `test` in the build folder.
program() {
  find "$1/build" -name "$2" -type f -perm -u+x -print -quit
}

build() {
  local tree=$1 test=$2 log=$3
  cmake --build "$tree/build" -j1 --target "$test" >> "$log" 2>&1
}

# Runs the filter; 0 when it passes. A hang is caught by the limit of ctest's own (minutes).
run_test() {
  local tree=$1 test=$2 filter=$3 log=$4 binary
  binary=$(program "$tree" "$test")
  [ -n "$binary" ] || { echo "no test program $test was built" >> "$log"; return 3; }
  (cd "$(dirname "$binary")" &&
     QT_QPA_PLATFORM=offscreen timeout 600 "$binary" --gtest_filter="$filter" --gtest_brief=0) \
    >> "$log" 2>&1
}

# The tests the filter chooses in the program, Suite.Name one a line (a parameterised test's
# name with its parameter's part, as gtest prints it when it fails).
tests_chosen() {
  local binary
  binary=$(program "$1" "$2")
  [ -n "$binary" ] || return 0
  (cd "$(dirname "$binary")" &&
     QT_QPA_PLATFORM=offscreen "$binary" --gtest_list_tests --gtest_filter="$3" 2>/dev/null) |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
}

# The tests that failed, as gtest names each when it ends failing ("[  FAILED  ] Suite.Name
# (12 ms)", or ", where GetParam() = ..." after a parameterised one), in the log from the line
# `from` on, one a line.
tests_failed() {
  sed -n "$2,\$p" "$1" | sed -n 's/^\[  FAILED  \] \([^ ,]*\.[^ ,]*\).*/\1/p' | sort -u
}

# One job: the rows given, one after another, in the copy `job`. Each row's result is one line
# in the results folder, named by its place in the table.
run_job() {
  local job=$1; shift
  local tree=$work/job$job/tree log i why path saved status chosen_tests mutated_from failed
  copy_tree "$work/job$job"
  cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" > "$work/job$job/configure.log" 2>&1 ||
    { for i in "$@"; do echo "cannot be applied: $(describe "$i"): the copy does not configure" \
        "(see $work/job$job/configure.log)" > "$results/$i"; done; return; }
  for i in "$@"; do
    log=$logs/line-${lines[i]}.log
    : > "$log"
    why=$(unusable "$i" "$tree")
    if [ -n "$why" ]; then
      echo "cannot be applied: $(describe "$i"): $why" > "$results/$i"
      continue
    fi
    if ! build "$tree" "${tests[i]}" "$log"; then
      echo "cannot be applied: $(describe "$i"): the unchanged copy does not build" > "$results/$i"
      continue
    fi
    chosen_tests=$(tests_chosen "$tree" "${tests[i]}" "${filters[i]}")
    if [ -z "$chosen_tests" ]; then
      echo "cannot be applied: $(describe "$i"): the filter chooses no test" > "$results/$i"
      continue
    fi
    if [ $baseline = 1 ] && ! run_test "$tree" "${tests[i]}" "${filters[i]}" "$log"; then
      echo "cannot be applied: $(describe "$i"): its test fails with no mutation" > "$results/$i"
      continue
    fi
    path=$tree/${files[i]}
    saved=$work/job$job/saved
    cp -- "$path" "$saved"
    mutate "$path" "${originals[i]}" "${mutations[i]}"
    echo "=== mutated" >> "$log"
    mutated_from=$(($(wc -l < "$log") + 1))
    if ! build "$tree" "${tests[i]}" "$log"; then
      echo "cannot be applied: $(describe "$i"): the mutation does not build" > "$results/$i"
    else
      run_test "$tree" "${tests[i]}" "${filters[i]}" "$log"
      status=$?
      if [ $status -eq 0 ]; then
        if grep -q '^\[  SKIPPED \]' "$log"; then
          echo "survives: $(describe "$i") (its test skipped)" > "$results/$i"
        else
          echo "survives: $(describe "$i")" > "$results/$i"
        fi
      elif [ $status -eq 124 ]; then
        echo "caught: ${guards[i]} (the test hung and was ended)" > "$results/$i"
      else
        # Only a failure of a test the filter chooses, as gtest reports it once the test has
        # ended, catches the row: not the program's exit status, which a crash, or a test that
        # dies after a first failure, makes non-zero too.
        failed=$(grep -Fxf <(printf '%s\n' "$chosen_tests") <(tests_failed "$log" "$mutated_from") |
                   tr '\n' ' ')
        if [ -n "$failed" ]; then
          echo "caught: ${guards[i]} (by ${failed% })" > "$results/$i"
        else
          echo "not caught: $(describe "$i") (the test program ended with status $status, and" \
               "no test the filter chooses failed)" > "$results/$i"
        fi
      fi
    fi
    # Put back with a new time, so that the next build compiles it again.
    cat -- "$saved" > "$path"
  done
}

# The rows dealt to the jobs in turn.
declare -A dealt
for n in "${!chosen[@]}"; do
  job=$((n % jobs + 1))
  dealt[$job]="${dealt[$job]:-} ${chosen[n]}"
done
pids=()
for job in "${!dealt[@]}"; do
  # shellcheck disable=SC2086
  run_job "$job" ${dealt[$job]} &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

caught=0 survived=0 uncaught=0 unapplied=0
for i in "${chosen[@]}"; do
  result=$(cat "$results/$i" 2>/dev/null || echo "cannot be applied: $(describe "$i"): no result")
  log=$logs/line-${lines[i]}.log
  case $result in
    caught:*) caught=$((caught + 1)); [ $verbose = 1 ] && echo "$result" ;;
    survives:*) survived=$((survived + 1)); echo "$result" ;;
    "not caught:"*) uncaught=$((uncaught + 1)); echo "$result"
       [ -s "$log" ] && tail -n 20 "$log" | sed 's/^/    /' ;;
    *) unapplied=$((unapplied + 1)); echo "$result"
       [ -s "$log" ] && tail -n 20 "$log" | sed 's/^/    /' ;;
  esac
done
echo "${#chosen[@]} rows: $caught caught, $survived survived, $uncaught not caught by a failing" \
     "test, $unapplied could not be applied"
[ $keep = 1 ] && echo "The rows' logs are kept in $logs."
[ $survived -eq 0 ] && [ $uncaught -eq 0 ] && [ $unapplied -eq 0 ]
