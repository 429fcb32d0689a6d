# Sourced by the benchmarks that play the student against the real program under X
# (scripts/bench-startup.sh, scripts/bench-waits.sh): the display, the program's scratch folder,
# the waits for what the program does and the clicks. The clicks are placed by the windows'
# layout, on the 1280 x 1024 screen given to Xvfb.

# Without a display, runs the command line given (the calling script and its arguments) again
# under Xvfb, in place of this shell.
rerun_under_xvfb_without_display() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_UNDER_XVFB:-}" ]; then
    exec env BENCH_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

# The program's scratch folder, $work: a copy of the program as $work/app/pemberic beside a
# one-student roster, and an empty settings folder for it in $work/config (through
# XDG_CONFIG_HOME). The program that runs is $pid; any helper started in the background is added
# to $helpers. Both are ended, and the folder removed, when the script exits.
work=""
pid=""
helpers=()
make_scratch_folder() {
  work=$(mktemp -d)
  trap end_everything EXIT
  mkdir -p "$work/app" "$work/config/Pemberic"
  cp "$1" "$work/app/pemberic"
  # One roster record: the name in 21 characters, the student number in 2, the class in 2.
  printf '%-21s%-2s%-2s' "Alex" "1" "99" > "$work/app/STUDENTS.DAT"
}

end_process() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

stop_program() {
  [ -n "$pid" ] && end_process "$pid"
  pid=""
}

end_everything() {
  stop_program
  for helper in "${helpers[@]}"; do end_process "$helper"; done
  [ -n "$work" ] && rm -rf "$work"
}

# Runs the command given every 0.02 s until it succeeds, for up to 10 s; fails after that.
poll() {
  for ((attempt = 0; attempt < 500; attempt++)); do
    "$@" && return 0
    sleep 0.02
  done
  return 1
}

# Prints the first visible window whose title (--name) or class (--class) matches.
visible_window() {
  local w
  w=$(xdotool search --onlyvisible "$1" "$2" 2>/dev/null | head -n1 || true)
  [ -n "$w" ] && echo "$w"
}

# Prints the first visible window whose title (--name) or class (--class) matches, waiting up to
# 10 s for it.
window() {
  poll visible_window "$1" "$2" || { echo "no window \"$2\" within 10 s" >&2; return 1; }
}

no_visible_window() {
  [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ]
}

# Waits up to 10 s for the windows with that title to close.
gone() {
  poll no_visible_window "$1" || { echo "the window \"$1\" did not close within 10 s" >&2; return 1; }
}

# Clicks at x, y of a window (pixels of its frame, the menu bar included) and lets it react.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

# In the login window given: the roster's first row (the one student), then Login.
log_in_as_the_student() {
  click "$1" 40 72
  click "$1" 104 288
}
