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
sleep 2
"$shot" "$E2E_TMP/a.png"
sleep 0.5
"$shot" "$E2E_TMP/b.png"
changed=$("$shot" --diff "$E2E_TMP/a.png" "$E2E_TMP/b.png")
(( changed > 0 )) || fail "nothing moved between two screenshots 0.5 s apart"

# The craft windows themselves move: a shout alone changes a screenshot too.
craft_places() { xwininfo -children -id "$(window_named Corvanta)" | grep -oE ' 32x32[+-][0-9]+[+-][0-9]+'; }
before=$(craft_places)
sleep 1
[[ $(craft_places) != "$before" ]] || fail "no craft window moved in a second"

# xwininfo lists the children topmost first: the shout box (the one child that is not square)
# must come before every craft window.
top=$(xwininfo -children -id "$(window_named Corvanta)" | grep -oE ' [0-9]+x[0-9]+\+' | head -n 1)
[[ $top =~ ([0-9]+)x([0-9]+) && ${BASH_REMATCH[1]} != "${BASH_REMATCH[2]}" ]] ||
  fail "a craft window lies above the shout box: $(xwininfo -children -id "$(window_named Corvanta)")"

# A move is judged against the position the latest race tick saved; one that lands just before
# a tick is taken as the saved position, so a busy machine may need a second one-pixel move.
for _ in 1 2 3; do
  xdotool mousemove_relative 1 0
  wait_for 2 has_window About && break
done
has_window About || fail "no About box after one-pixel mouse movements"
wait_for 12 not_alive "$CORVANTA_PID" || fail "the program did not end"
echo "1 passed, 0 failed"
