#!/usr/bin/env bash
# Measures, from outside the program, how long it takes from starting the process to the main
# menu's first paint, the program's peak memory once the menu shows, and the processor time it
# uses while it waits in the menu.
#
# The program has no command line. The benchmark gives it a settings file of its own (through
# XDG_CONFIG_HOME, the standard place the program reads its settings from) with one key,
# benchmark/firstPaintMarker: only when that key is set does the program write the time of its
# menu's first paint (milliseconds since the epoch) into the named file. The script notes the
# time just before it starts the process, waits for the marker, then reads the peak resident
# memory (VmHWM) and the processor time from /proc and ends the process.
#
# Usage: scripts/bench-startup.sh [runs] [program]   (default: 5 runs of build/pemberic)
# Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
program=$(realpath "${2:-build/pemberic}")
[ -x "$program" ] || { echo "No program at $program: build it first (scripts/build.sh)." >&2; exit 1; }

if [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_UNDER_XVFB:-}" ]; then
  exec env BENCH_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs" "$program"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Pemberic"
marker="$work/first-paint"
printf '[benchmark]\nfirstPaintMarker=%s\n' "$marker" > "$work/config/Pemberic/pemberic.ini"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

startups=()
peaks=()
idles=()
for ((run = 1; run <= runs; run++)); do
  rm -f "$marker"
  start=$(date +%s%3N)
  XDG_CONFIG_HOME="$work/config" "$program" >/dev/null 2>&1 &
  pid=$!
  for ((i = 0; i < 1000; i++)); do
    [ -s "$marker" ] && break
    sleep 0.01
  done
  if [ ! -s "$marker" ]; then
    kill "$pid" 2>/dev/null || true
    echo "run $run: the menu was not painted within 10 s" >&2
    exit 1
  fi
  painted=$(head -n1 "$marker")
  sleep 0.5
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  # Processor time used over two seconds of waiting in the menu.
  before=$(cpu_ticks "$pid")
  sleep 2
  after=$(cpu_ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  startups+=($((painted - start)))
  peaks+=("$peak")
  idles+=($(((after - before) * 1000 / ticks)))
  echo "run $run: first paint after $((painted - start)) ms, peak memory ${peak} kB," \
       "processor time while idle $(((after - before) * 1000 / ticks)) ms in 2 s"
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
echo "median of $runs runs: first paint after $(median "${startups[@]}") ms," \
     "peak memory $(median "${peaks[@]}") kB, idle processor time $(median "${idles[@]}") ms in 2 s"
