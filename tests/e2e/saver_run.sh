#!/usr/bin/env bash
# The saver from start to end, as a user sees it: a full-screen window, a key press, the About
# box, the end of the program; and the first-start keys in CONTROL.INI.
set -euo pipefail
bin=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_TOOLS=$(dirname "${2:?usage: saver_run.sh CORVANTA CORVANTA-SHOT}")
e2e_setup 1280x720x24

# Another program's window has the keyboard focus before the run, and has it again after it:
# without a window manager that hands it on, keys would go nowhere.
PROBE_LOG=$E2E_TMP/probe.log "$E2E_TOOLS/corvanta-xprobe" window 100 100 300 200 &
stop_at_exit $!
probe=
wait_for 10 found probe probe-window || fail "no probe window"
xdotool windowfocus --sync "$probe"

start_corvanta "$bin"
wait_for 10 has_window Corvanta || fail "no saver window"
read -r w h < <(window_size "$(window_named Corvanta)")
[[ "$w $h" == "1280 720" ]] || fail "saver window is $w x $h, not full screen"
# Outside the window manager's reach, it asks none for a state: weston's window manager (on
# Xwayland) aborts on the full-screen state of such a window, and the session with it.
state=$(xprop -id "$(window_named Corvanta)" _NET_WM_STATE)
[[ $state != *_NET_WM_STATE_FULLSCREEN* ]] || fail "the saver window asks for a state: $state"

wait_for 10 saver_ready || fail "the saver did not take the keyboard"
xdotool key shift
wait_for 5 has_window About || fail "no About box after a key"
alive "$CORVANTA_PID" || fail "the program ended before its About box closed"
wait_for 12 not_alive "$CORVANTA_PID" || fail "the program did not end after its About box"
wait "$CORVANTA_PID" || fail "exit status $?"
[[ $(xdotool getwindowfocus) == "$probe" ]] || fail "the keyboard focus did not go back to the window that had it"

# The mouse wheel is a button too: it wakes the saver, and it closes the About box (which by
# itself stays for eight seconds).
start_corvanta "$bin"
wait_for 10 has_window Corvanta || fail "no saver window for the wheel"
wait_for 10 saver_ready || fail "the saver did not take the keyboard"
xdotool click 5
wait_for 5 has_window About || fail "no About box after the wheel"
eval "$(xdotool getwindowgeometry --shell "$(window_named About)")"
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5)) click 4
wait_for 4 not_alive "$CORVANTA_PID" || fail "the wheel did not close the About box"

ini=$CORVANTA_WINDIR/CONTROL.INI
expected=$'[Screen Saver:Corvanta]\nPWProtected=0\nPassword=\nCheckMessage=0\nMessage='
[[ "$(tr -d '\r' <"$ini")" == "$expected" ]] || fail "CONTROL.INI holds: $(cat "$ini")"
echo "1 passed, 0 failed"
