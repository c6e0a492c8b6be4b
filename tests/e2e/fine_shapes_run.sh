#!/usr/bin/env bash
# The largest craft (Scale=64, 2048 x 2048 pixels) with sails of the finest transparency, a
# checkerboard of single pixels: the saver keeps running, its craft are seen and shaped pixel by
# pixel, and the pointer finds a craft only over its opaque pixels. (The X server then spends
# seconds repainting the water under each move of such a craft, so the run is slow to answer; an
# About box that ends it is not waited for here. The saver is stopped while the server is asked
# about the shapes and the screen, so that its moves do not keep the server busy meanwhile, and
# afterwards a window that shows over it must see it answer: it still takes events after that.)
set -euo pipefail
bin=$1
shot=$2
tools=$(dirname "$shot")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup 1280x720x24

side=2048
mkdir -p "$CORVANTA_WINDIR"
for n in 1 2 3 4 5 6 7 8; do
  "$tools/corvanta-checker" write "$CORVANTA_WINDIR/CORVA$n.ICO" "$side" || fail "no icon $n"
done
printf '[Screen Saver:Corvanta]\r\nScale=64\r\n' >"$CORVANTA_WINDIR/CONTROL.INI"

start_corvanta "$bin"
saver=
wait_for 20 found saver Corvanta || fail "no saver window"
# Both yachts carry the checkerboard: half of their pixels, each on its own, make the shape; and
# craft show on the screen. Each look stops the saver first, and a look that finds both leaves it
# stopped.
shaped_and_seen() {
  kill -STOP "$CORVANTA_PID"
  wait_for 10 process_stopped "$CORVANTA_PID" || return 1
  local shaped seen=0
  "$tools/corvanta-xshape" shapes "$saver" >"$E2E_TMP/shapes.txt"
  shaped=$(grep -c "^0x[0-9a-f]* ${side}x${side} shaped $((side * side / 2))\$" "$E2E_TMP/shapes.txt")
  if "$shot" "$E2E_TMP/shot.png"; then seen=$("$tools/corvanta-checker" count "$E2E_TMP/shot.png"); fi
  ((shaped >= 2 && seen > 0)) && return 0
  kill -CONT "$CORVANTA_PID"
  return 1
}
wait_for 60 shaped_and_seen || {
  alive "$CORVANTA_PID" || fail "the program ended: $(cat "$E2E_TMP/corvanta.err")"
  (($(grep -c "shaped $((side * side / 2))\$" "$E2E_TMP/shapes.txt") >= 2)) \
    || fail "the yachts are not shaped like their sails: $(cat "$E2E_TMP/shapes.txt")"
  fail "no craft on the screen"
}
"$tools/corvanta-xshape" pointer "$saver" >"$E2E_TMP/pointer.txt" \
  || fail "the pointer does not follow the shapes: $(cat "$E2E_TMP/pointer.txt")"

# A window over the saver, mapped while it is stopped, that it must take back the top from once
# it goes on: then it has handled every event and error before. (A craft of this size may well
# cover that corner: only the stacking counts here.) The server serves the looks at once while the
# saver is stopped; once it runs, each request waits behind its slow moves.
"$tools/corvanta-xprobe" override 0 0 100 100 &
stop_at_exit $!
wait_for 10 has_window probe-override || fail "no probe-override window"
kill -CONT "$CORVANTA_PID"
status=0
"$tools/corvanta-xprobe" held 0 0 100 100 >"$E2E_TMP/held.out" || status=$?
if ((status != 0 && status != 1)); then
  alive "$CORVANTA_PID" || fail "the program ended: $(cat "$E2E_TMP/corvanta.err")"
  fail "the saver did not answer a window over it: $(cat "$E2E_TMP/held.out")"
fi
alive "$CORVANTA_PID" || fail "the program ended: $(cat "$E2E_TMP/corvanta.err")"
if grep -Ei "xcb error|connection broke|length|cannot shape" "$E2E_TMP/corvanta.err"; then
  fail "the X server refused a request"
fi
echo "1 passed, 0 failed"
