#!/usr/bin/env bash
# Runs a test program on a display of its own under a real window manager: Xvfb, with openbox and
# its default settings and theme (a scratch home and configuration folder, and the system's own
# settings, so that no account's or session's settings change what is drawn), and the program on
# Qt's X11 platform. The tests it runs then read what the window manager really does: the title
# bars it draws, and how it minimises.
# Where Xvfb or openbox is missing or does not start, it says why and exits 77, which ctest counts
# as skipped.
#
# Usage: under_window_manager.sh <test program> [its arguments...]
set -uo pipefail
program=$1
shift

skip() {
    echo "Skipped: $*" >&2
    exit 77
}
for tool in Xvfb openbox xprop; do
    command -v "$tool" > /dev/null ||
        skip "$tool is not installed (scripts/install-deps.sh installs it)"
done

scratch=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a display no other server uses and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$scratch/display" \
    > "$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb_pid" 2> /dev/null || break
    sleep 0.05
done
[ -s "$scratch/display" ] || skip "Xvfb did not start: $(tail -n 3 "$scratch/xvfb.log")"
export DISPLAY=":$(head -n 1 "$scratch/display")"

mkdir -p "$scratch/home" "$scratch/config"
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CONFIG_DIRS=/etc/xdg openbox --sm-disable \
    > "$scratch/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is running once it names itself on the root window.
for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
    kill -0 "$wm_pid" 2> /dev/null || break
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" ||
    skip "openbox did not start: $(tail -n 3 "$scratch/openbox.log")"

QT_QPA_PLATFORM=xcb PEMBERIC_UNDER_WINDOW_MANAGER=openbox "$program" "$@"
