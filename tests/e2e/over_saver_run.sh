#!/usr/bin/env bash
# Every window that a run shows over the saver stands above it, stays out of the window manager's
# reach, takes the keys, and has a caption strip and an edge of its own: the unlock prompt, its
# "Wrong Password." box, its "The password could not be checked." box (the check is left short of
# memory), and the About box, with a window manager and without.
# usage: over_saver_run.sh CORVANTA CORVANTA-SHOT [openbox]
set -euo pipefail
bin=${1:?usage: over_saver_run.sh CORVANTA CORVANTA-SHOT [openbox]}
shot=${2:?usage: over_saver_run.sh CORVANTA CORVANTA-SHOT [openbox]}
wm=${3:-}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_TOOLS=$(dirname "$shot")
e2e_setup 1280x720x24
[[ $wm == openbox ]] && { start_openbox "$E2E_TMP/openbox.log" || fail "no openbox"; }
"$(dirname "$shot")/corvanta-protect" abc || fail "could not write a protected CONTROL.INI"

# The top-level windows, topmost first, as "id name".
stack() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": .*/\1 \2/p'; }
# over_saver_now TITLE: the window TITLE is override-redirect, has its frame just beneath it, and
# both stand above the saver window; its caption strip is drawn in navy above it. Says what it
# found when not.
over_saver_now() {
  local title=$1 id frame
  id=$(window_named "$title")
  [[ -n $id ]] || { echo "no window \"$title\""; return 1; }
  xwininfo -id "$id" | grep -q 'Override Redirect State: yes' ||
    { echo "\"$title\" is in the window manager's reach"; return 1; }
  local order
  order=$(stack | awk '{ $1 = ""; print substr($0, 2) }')
  local at_window at_frame at_saver
  at_window=$(grep -nx "$title" <<<"$order" | head -n 1 | cut -d: -f1)
  at_frame=$(grep -nx "$title (frame)" <<<"$order" | head -n 1 | cut -d: -f1)
  at_saver=$(grep -nx Corvanta <<<"$order" | head -n 1 | cut -d: -f1)
  [[ -n $at_frame ]] || { echo "\"$title\" has no caption frame"; return 1; }
  ((at_window < at_frame && at_frame < at_saver)) ||
    { echo "\"$title\" (line $at_window), its frame ($at_frame) and the saver ($at_saver): $order"; return 1; }
  frame=$(stack | awk -v n="$title (frame)" '{ id = $1; $1 = ""; if (substr($0, 2) == n) { print id; exit } }')
  local fx fy fw mean
  read -r fx fy < <(xwininfo -id "$frame" |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
  read -r fw _ < <(window_size "$frame")
  # A patch of the strip past its caption text: navy, (0, 0, 128), whose grey is 20 of 255.
  "$shot" "$E2E_TMP/strip.png" $((fx + fw - 14)) $((fy + 8)) 8 6
  mean=$("$shot" --mean "$E2E_TMP/strip.png")
  awk -v m="$mean" 'BEGIN { exit !(m > 0.07 && m < 0.09) }' ||
    { echo "\"$title\": no navy caption strip (mean $mean)"; return 1; }
}
# over_saver TITLE: waits until the window TITLE stands over the saver so (its frame is made,
# stacked and drawn in steps), and fails with what it found when it never does.
over_saver() { wait_for 10 over_saver_now "$1" || fail "$(over_saver_now "$1")"; }

start_corvanta "$bin"
wait_for 10 saver_ready || fail "no saver window holding the keyboard"
xdotool key space
wait_for 5 has_window パスワード || fail "no unlock prompt after a key"
over_saver パスワード
xdotool type abd
wait_for "$PASSWORD_WAIT" has_window "Error Message" || fail "no \"Wrong Password.\" box"
over_saver "Error Message"
"$shot" "$E2E_TMP/error.png"
# The box has the keys: Return closes it, and the prompt has them again (the keys that follow
# come after the Return).
xdotool key Return
wait_for 5 is_gone "Error Message" || fail "Return did not close the box: it has not the keys"
# The check needs 64 MiB for a moment: with less memory left, it cannot run, and says so. A build
# with AddressSanitizer maps its memory in ways a limit on the address space cannot follow.
if ! ldd "$bin" | grep -q libasan; then
  vm=$(awk '/^VmSize:/ {print $2}' "/proc/$CORVANTA_PID/status")
  prlimit --pid "$CORVANTA_PID" --as=$(((vm + 24 * 1024) * 1024)):
  xdotool type abc
  wait_for 5 has_window "Error Message" || fail "no \"could not be checked\" box"
  over_saver "Error Message"
  xdotool key Return
  wait_for 5 is_gone "Error Message" || fail "Return did not close the box: it has not the keys"
  prlimit --pid "$CORVANTA_PID" --as=unlimited:
fi
xdotool type abc
wait_for "$PASSWORD_WAIT" has_window About || fail "no About box after the right password"
over_saver About
wait_for 12 not_alive "$CORVANTA_PID" || fail "the program did not end after the About box"
echo "1 passed, 0 failed"
