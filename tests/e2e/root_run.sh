#!/usr/bin/env bash
# `--root` without XSCREENSAVER_WINDOW, under openbox: the race is the desktop's background. It
# draws on the desktop's own window, below another program's window, outside the window manager's
# reach; it takes neither the keyboard nor the focus, and keys and clicks never end it. Once
# another program destroys its window, the program ends, with status 0.
#   root_run.sh CORVANTA SHOT-TOOL
set -euo pipefail
bin=$1
shot=$2
tools=$(dirname "$shot")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_TOOLS=$tools
e2e_setup 1280x720x24
# Another program's window, white, with the focus: keys typed reach it. It is there before the
# window manager starts, as the windows of a desktop are.
xev -geometry 200x200+10+10 -name probe >"$E2E_TMP/xev.log" 2>&1 &
stop_at_exit $!
wait_for 5 has_window probe || fail "no probe window: $(head -n 3 "$E2E_TMP/xev.log")"
probe=$(window_named probe)
start_openbox "$E2E_TMP/openbox.log" || fail "no openbox"
framed() { ! xwininfo -tree -id "$probe" | grep -q '^ *Parent window id: .*(the root window)'; }
wait_for 10 framed || fail "openbox did not take the probe's window"
wait_for 10 has_window probe || fail "the probe window is not shown in its frame"
xdotool windowfocus "$probe"
probe_focused() { [[ $(($(xdotool getwindowfocus -f))) == $((probe)) ]]; }
wait_for 5 probe_focused || fail "the probe window did not get the focus"
probe_keys() { grep -c KeyPress "$E2E_TMP/xev.log" || true; }

start_corvanta "$bin" --root
# Our window on the root window, mapped, as large as the screen; its id in $ours.
ours_on_root() {
  ours=$(xwininfo -root -children | awk '/"Corvanta"/ && / 1280x720\+0\+0 / {print $1; exit}')
  [[ -n $ours ]] && xwininfo -id "$ours" | grep -q 'Map State: IsViewable'
}
wait_for 10 ours_on_root || fail "no window of the screen's size on the root window"
"$tools/corvanta-xprobe" wm-sync || fail "openbox did not answer"
xwininfo -id "$ours" | grep -q 'Override Redirect State: yes' &&
  ! xprop -id "$ours" WM_STATE | grep -q 'window state' ||
  fail "the window manager manages the window on the root"
# area_mean X Y W H: the mean brightness of the area.
area_mean() { "$shot" "$E2E_TMP/area.png" "$@" && "$shot" --mean "$E2E_TMP/area.png"; }
awk -v m="$(area_mean 90 110 110 110)" 'BEGIN { exit !(m > 0.8) }' ||
  fail "the race covers the probe window"
wait_area_changes 15 "$shot" 300 240 980 480 || fail "nothing moves on the desktop"
keyboard_free || fail "the run took the keyboard: $("$tools/corvanta-xprobe" grab)"
probe_focused || fail "the run took the focus"

# Keys, a move and clicks on the desktop: the keys reach the probe, and the run goes on.
before=$(probe_keys)
xdotool type --delay 20 ls
xdotool mousemove 700 500 click 1 mousemove 800 400
xdotool key Escape
"$tools/corvanta-xprobe" wm-sync || fail "openbox did not answer"
keys_arrived() { (($(probe_keys) > before)); }
wait_for 5 keys_arrived || fail "keys typed did not reach the probe window"
alive "$CORVANTA_PID" || fail "input ended the run: $(cat "$E2E_TMP/corvanta.err")"
wait_area_changes 15 "$shot" 300 240 980 480 || fail "nothing moves after the input"
! has_window About || fail "an About box opened"

# Its window destroyed by another program: nothing is left to show, and the program ends.
"$tools/corvanta-xhostile" destroy "$ours" >/dev/null || fail "corvanta-xhostile failed"
wait_for 10 not_alive "$CORVANTA_PID" || fail "the run went on without its window"
status=0
wait "$CORVANTA_PID" || status=$?
CORVANTA_PID=
((status == 0)) || fail "the run ended with status $status: $(cat "$E2E_TMP/corvanta.err")"
echo "1 passed, 0 failed"
