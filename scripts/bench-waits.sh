#!/usr/bin/env bash
# Measures, from outside the program, what it costs while it waits for the student: in the main
# menu, on the first concept screen of a lesson waiting for CONTINUE, on a practice problem
# waiting for an answer, and on the first problem of a unit test waiting for an answer. For each
# wait it reports the wake-ups per second (the voluntary context switches of all the program's
# threads: each is one sleep that ended) and the processor time (user and system) used over the
# measured span.
#
# The program runs from a scratch copy of its folder that holds a one-student roster, with a
# settings file of its own (through XDG_CONFIG_HOME). The script plays the student with
# xdotool: it closes the splash, logs in as the one student, starts the first lesson of unit 1
# (Review of Powers and Exponents), after the CONTINUE wait clicks PRACTICE PROBLEMS, then
# leaves with Esc and starts unit 1's test with two problems from each lesson. The clicks are
# placed by the windows' layout, on the 1280 x 1024 screen scripts/bench-common.sh gives Xvfb.
#
# Usage: scripts/bench-waits.sh [seconds [program]]   (default: 10 s of build/pemberic)
# Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-common.sh
seconds=${1:-10}
program=$(realpath "${2:-build/pemberic}")
[ -x "$program" ] || { echo "No program at $program: build it first (scripts/build.sh)." >&2; exit 1; }
command -v xdotool >/dev/null || bash scripts/install-deps.sh xdotool

rerun_under_xvfb_without_display "$0" "$seconds" "$program"

make_scratch_folder "$program"
: > "$work/config/Pemberic/pemberic.ini"
ticks=$(getconf CLK_TCK)

wakeups() { cat /proc/"$pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ {n += $2} END {print n}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

# Reports the wake-ups per second and the processor time over the measured span.
measure() {
  local w0 c0 w1 c1
  w0=$(wakeups); c0=$(cpu_ticks)
  sleep "$seconds"
  w1=$(wakeups); c1=$(cpu_ticks)
  awk -v what="$1:" -v n=$((w1 - w0)) -v s="$seconds" -v ms=$(((c1 - c0) * 1000 / ticks)) \
    'BEGIN {printf "%-34s %5.1f wake-ups/s, processor time %d ms in %s s\n", what, n / s, ms, s}'
}

XDG_CONFIG_HOME="$work/config" "$work/app/pemberic" >/dev/null 2>&1 &
pid=$!

# The splash, the first window, has no title of its own; it has the focus.
window --class pemberic >/dev/null
sleep 0.5
xdotool key Return
login=$(window --name '^Student Login$')
log_in_as_the_student "$login"
window --name '^Orvanta Software Series$' >/dev/null
sleep 1
measure "main menu"

# Enter starts the selected lesson, the first of unit 1.
xdotool key Return
lesson=$(window --name '^Review of Powers and Exponents$')
sleep 2
measure "waiting for CONTINUE"

# PRACTICE PROBLEMS, the third picture of the section bar (its middle, below the menu bar).
click "$lesson" 829 413
sleep 3
measure "waiting for an answer"

# Esc leaves the lesson; then the unit's test, the last entry of the lesson list.
xdotool key Escape
gone '^Review of Powers and Exponents$'
menu=$(window --name '^Orvanta Software Series$')
sleep 1
click "$menu" 563 407
xdotool key Return
# Two problems from each lesson, then Begin Unit Test.
start=$(window --name '^Unit Test$')
click "$start" 165 161
click "$start" 332 304
gone '^Unit Test$'
sleep 3
measure "unit test, waiting for an answer"
