#!/usr/bin/env bash
# The saver from start to end, as a user sees it: a full-screen window, a key press, the About
# box, the end of the program; and the first-start keys in CONTROL.INI.
set -euo pipefail
bin=$1
source "$(dirname "$0")/lib.sh"
e2e_setup 1280x720x24

start_corvanta "$bin"
wait_for 10 has_window Corvanta || fail "no saver window"
read -r w h < <(window_size "$(window_named Corvanta)")
[[ "$w $h" == "1280 720" ]] || fail "saver window is $w x $h, not full screen"

sleep 0.5
xdotool key shift
wait_for 5 has_window About || fail "no About box after a key"
alive "$CORVANTA_PID" || fail "the program ended before its About box closed"
wait_for 12 not_alive "$CORVANTA_PID" || fail "the program did not end after its About box"
wait "$CORVANTA_PID" || fail "exit status $?"

ini=$CORVANTA_WINDIR/CONTROL.INI
expected=$'[Screen Saver:Corvanta]\nPWProtected=0\nPassword=\nCheckMessage=0\nMessage='
[[ "$(tr -d '\r' <"$ini")" == "$expected" ]] || fail "CONTROL.INI holds: $(cat "$ini")"
echo "1 passed, 0 failed"
