#!/usr/bin/env bash
# The race is seen moving on the real screen, the shout box lies above the craft, and a one-pixel
# mouse movement ends the run.
set -euo pipefail
bin=$1
shot=$2
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup 1280x720x24

start_corvanta "$bin"
wait_for 10 has_window Corvanta || fail "no saver window"
"$shot" "$E2E_TMP/a.png"
wait_for 20 picture_changed "$shot" "$E2E_TMP/a.png" "$E2E_TMP/b.png" ||
  fail "nothing moved on the screen"

# The craft windows themselves move: a shout alone changes a screenshot too.
craft_places() { xwininfo -children -id "$(window_named Corvanta)" | grep -oE ' 32x32[+-][0-9]+[+-][0-9]+'; }
before=$(craft_places)
craft_moved() { [[ $(craft_places) != "$before" ]]; }
wait_for 20 craft_moved || fail "no craft window moved"

# xwininfo lists the children topmost first: the shout box (the one child that is not square)
# must come before every craft window.
top=$(xwininfo -children -id "$(window_named Corvanta)" | grep -oE ' [0-9]+x[0-9]+\+' | head -n 1)
[[ $top =~ ([0-9]+)x([0-9]+) && ${BASH_REMATCH[1]} != "${BASH_REMATCH[2]}" ]] ||
  fail "a craft window lies above the shout box: $(xwininfo -children -id "$(window_named Corvanta)")"

# A move is judged against the position the latest race tick saved (the craft moved: ticks ran).
# Until the saver has had a pointer event, a tick reads the position from the server, and so may
# take in a move whose event it has not yet had: one move can count for nothing, never two, and
# a move over the About box does nothing.
xdotool mousemove_relative 1 0
xdotool mousemove_relative 1 0
wait_for 10 has_window About || fail "no About box after two one-pixel mouse movements"
wait_for 12 not_alive "$CORVANTA_PID" || fail "the program did not end"
echo "1 passed, 0 failed"
