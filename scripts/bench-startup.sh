#!/usr/bin/env bash
# Measures, from outside the program, how long it takes to start: from starting the process to
# the splash, from the splash's closing to the login window, and from the login window's closing
# to the main menu's first paint; and the program's resident memory once the menu shows.
#
# The program runs from a scratch copy of its folder that holds a one-student roster, with a
# settings file of its own (through XDG_CONFIG_HOME) whose one key, benchmark/firstPaintMarker,
# makes it write the time of the menu's first paint (milliseconds since the epoch) into the named
# file. The script plays the student with xdotool as scripts/bench-waits.sh does: it closes the
# splash with Enter, then logs in as the one student. The moment each window appears (is mapped)
# or goes away comes from the X server's own notices, read by xev and stamped as they arrive, so
# the script's own polling and the student's pauses count in no figure.
#
# With --peer CMD the runs alternate with runs of another program (CMD, a command line), timed
# from its start to its first window, with its resident memory then; the script prints the ratio
# of the medians. The load average is printed before and after, since the figures of a loaded
# machine count only against each other.
#
# Usage: scripts/bench-startup.sh [--peer CMD] [runs [program]]
#        (default: 10 runs of build/pemberic, no peer)
# Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-common.sh
peer=""
positional=()
while [ $# -gt 0 ]; do
  case $1 in
    --peer) peer=${2:?--peer needs a command}; shift 2 ;;
    --peer=*) peer=${1#--peer=}; shift ;;
    *) positional+=("$1"); shift ;;
  esac
done
runs=${positional[0]:-10}
program=$(realpath "${positional[1]:-build/pemberic}")
[ -x "$program" ] ||
  { echo "No program at $program: build it first (scripts/build.sh)." >&2; exit 1; }
if ! command -v xdotool >/dev/null || ! command -v xev >/dev/null; then
  bash scripts/install-deps.sh xdotool x11-utils
fi

rerun_under_xvfb_without_display "$0" ${peer:+--peer "$peer"} "$runs" "$program"

make_scratch_folder "$program"
mkdir -p "$work/peer-config"
marker="$work/first-paint"
printf '[benchmark]\nfirstPaintMarker=%s\n' "$marker" > "$work/config/Pemberic/pemberic.ini"

# Every window of the screen that appears or goes away, one line each as the notice arrives:
# the time (seconds since the epoch), map or unmap, and the window.
events="$work/events"
: > "$events"
(
  stdbuf -oL xev -root -event substructure 2>/dev/null | {
    kind=""
    while IFS= read -r line; do
      case $line in
        MapNotify*) kind=map; stamp=$EPOCHREALTIME ;;
        UnmapNotify*) kind=unmap; stamp=$EPOCHREALTIME ;;
        *" window 0x"*)
          if [ -n "$kind" ]; then
            window=${line#*, window }
            printf '%s %s %s\n' "$stamp" "$kind" "${window%%,*}" >> "$events"
            kind=""
          fi ;;
        *) kind="" ;;
      esac
    done
  }
) &
helpers+=($!)
sleep 0.5

# Prints the first notice of that kind (and window, when given) after the given time, as
# "time window".
notice_after() {
  local found
  found=$(awk -v since="$1" -v kind="$2" -v window="$3" \
    '$1 > since && $2 == kind && (window == "" || $3 == window) {print $1, $3; exit}' "$events")
  [ -n "$found" ] && echo "$found"
}

# The same, waiting up to 10 s for it.
after() {
  poll notice_after "$1" "$2" "${3:-}" || { echo "no window $2 within 10 s" >&2; return 1; }
}

ms() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%d", (b - a) * 1000 + 0.5}'; }
kilobytes() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

splashes=() logins=() menus=() totals=() residents=() peaks=()
peer_windows=() peer_residents=()

# One start of the program, played through the splash and the login to the menu.
run_program() {
  local run=$1 found start splash window splash_gone login login_window login_gone painted
  local resident peak
  rm -f "$marker"
  start=$EPOCHREALTIME
  env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" "$work/app/pemberic" >/dev/null 2>&1 &
  pid=$!
  found=$(after "$start" map)
  read -r splash window <<< "$found"
  # The splash has the focus; Enter closes it.
  sleep 0.3
  xdotool key Return
  found=$(after "$splash" unmap "$window")
  read -r splash_gone _ <<< "$found"
  found=$(after "$splash_gone" map)
  read -r login login_window <<< "$found"
  [ "$(xdotool getwindowname "$login_window")" = "Student Login" ] ||
    { echo "run $run: the window after the splash is not the login" >&2; exit 1; }
  sleep 0.3
  log_in_as_the_student "$login_window"
  found=$(after "$login" unmap "$login_window")
  read -r login_gone _ <<< "$found"
  poll test -s "$marker" || { echo "run $run: the menu was not painted within 10 s" >&2; exit 1; }
  painted=$(awk '{printf "%.3f", $1 / 1000}' "$marker")
  sleep 0.5
  resident=$(kilobytes "$pid" VmRSS)
  peak=$(kilobytes "$pid" VmHWM)
  stop_program
  splashes+=("$(ms "$start" "$splash")")
  logins+=("$(ms "$splash_gone" "$login")")
  menus+=("$(ms "$login_gone" "$painted")")
  totals+=($((${splashes[-1]} + ${logins[-1]} + ${menus[-1]})))
  residents+=("$resident")
  peaks+=("$peak")
  echo "run $run: splash after ${splashes[-1]} ms, login window ${logins[-1]} ms after the" \
       "splash closed, menu painted ${menus[-1]} ms after the login closed" \
       "(${totals[-1]} ms in all); resident memory at the menu ${resident} kB (peak ${peak} kB)"
}

# One start of the peer, to its first window.
run_peer() {
  local run=$1 found start shown resident
  start=$EPOCHREALTIME
  XDG_CONFIG_HOME="$work/peer-config" bash -c "exec $peer" >/dev/null 2>&1 &
  pid=$!
  found=$(after "$start" map)
  read -r shown _ <<< "$found"
  sleep 0.5
  resident=$(kilobytes "$pid" VmRSS)
  stop_program
  peer_windows+=("$(ms "$start" "$shown")")
  peer_residents+=("$resident")
  echo "peer $run: first window after ${peer_windows[-1]} ms; resident memory ${resident} kB"
}

median() {
  printf '%s\n' "$@" | sort -n |
    awk '{a[NR] = $1} END {m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; print m}'
}

echo "load average before: $(loadavg)"
for ((run = 1; run <= runs; run++)); do
  run_program "$run"
  [ -n "$peer" ] && run_peer "$run"
done
echo "load average after: $(loadavg)"

splash_median=$(median "${splashes[@]}")
echo "median of $runs runs: splash after $splash_median ms, login window" \
     "$(median "${logins[@]}") ms after the splash, menu painted $(median "${menus[@]}") ms after" \
     "the login ($(median "${totals[@]}") ms in all); resident memory at the menu" \
     "$(median "${residents[@]}") kB (peak $(median "${peaks[@]}") kB)"
if [ -n "$peer" ]; then
  peer_median=$(median "${peer_windows[@]}")
  echo "peer, median of $runs runs: first window after $peer_median ms; resident memory" \
       "$(median "${peer_residents[@]}") kB"
  awk -v ours="$splash_median" -v theirs="$peer_median" -v all="$(median "${totals[@]}")" \
    'BEGIN {printf "ratio of medians, first window: %.2f (start to the menu in all: %.2f)\n",
            ours / theirs, all / theirs}'
fi
