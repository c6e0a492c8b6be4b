#!/usr/bin/env bash
# Password protection as a user lives it: set a password in the setup dialog, then a protected
# run that other programs cannot get past, a wrong password, the right one, and the end.
#   protected_run.sh CORVANTA SHOT-TOOL [openbox]   the last: with a window manager running
set -euo pipefail
bin=$1
shot=$2
wm=${3:-}
xclose=$(dirname "$shot")/corvanta-xclose
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_TOOLS=$(dirname "$shot")
e2e_setup 1280x720x24
password=sail4fun
if [[ $wm == openbox ]]; then
  start_openbox "$E2E_TMP/openbox.log" || fail "no openbox"
fi

# The setup dialog: protection on, a new password typed twice, OK, OK.
start_corvanta "$bin" /c
wait_for 10 has_window Setup || fail "no setup dialog"
wait_for 10 has_focus Setup || fail "the setup dialog did not get the keyboard focus"
if [[ $wm == openbox ]]; then
  # Centred on the screen frame included: the frame's extents, then the inner area's place.
  # setup_frame prints where the frame is, and is true when that is the centre.
  setup_frame() {
    local setup left right top bottom X Y WIDTH HEIGHT
    setup=$(window_named Setup)
    read -r left right top bottom < <(xprop -id "$setup" _NET_FRAME_EXTENTS | tr -d ',' |
      awk '{print $3, $4, $5, $6}')
    read -r X Y WIDTH HEIGHT < <(xwininfo -id "$setup" |
      awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2}
           END{print x, y, w, h}')
    local outer_x=$((X - left)) outer_y=$((Y - top))
    local outer_w=$((WIDTH + left + right)) outer_h=$((HEIGHT + top + bottom))
    echo "$outer_x,$outer_y ($outer_w x $outer_h)"
    (( outer_x == (1280 - outer_w) / 2 && outer_y == (720 - outer_h) / 2 ))
  }
  # The window manager frames and places the window in steps: the place is the one it ends at.
  wait_for 10 setup_frame || fail "setup dialog's frame at $(setup_frame) is not centred"
fi
# Protection on, then the password button. A box's Alt key (its mnemonic) clicks it only a
# moment later, while Space on a box that has the focus clicks it as it is let go: Tab, Tab
# (from the message box over its text to the protection box), Space; the button, which the
# click enables, then takes the Alt key that follows.
xdotool key Tab Tab space alt+s
wait_for 5 has_window "Password Options" || fail "no password dialog"
wait_for 5 has_focus "Password Options" || fail "the password dialog did not get the focus"
xdotool type "$password"
xdotool key Tab
xdotool type "$password"
xdotool key Return
wait_for "$PASSWORD_WAIT" has_window Message || fail "no \"Password is saved.\" box"
wait_for 5 has_focus Message || fail "the \"Password is saved.\" box did not get the focus"
xdotool key Return
wait_for 5 is_gone "Password Options" || fail "the password dialog stayed open"
wait_for 5 has_focus Setup || fail "the setup dialog did not get the focus back"
xdotool key Return
wait_for 10 not_alive "$CORVANTA_PID" || fail "the setup dialog's OK did not end the program"
ini=$CORVANTA_WINDIR/CONTROL.INI
grep -qx 'PWProtected=1' "$ini" || fail "protection not saved: $(cat "$ini")"
grep -q '^Password=8:\$argon2id\$' "$ini" || fail "no password verifier saved: $(cat "$ini")"
! grep -q "$password" "$ini" || fail "the password is in the file in plain text"

# Another program's window, to show that a protected run keeps keys from it. Typing reaches it
# while no saver runs.
xev -geometry 200x200+10+10 -name probe >"$E2E_TMP/xev.log" 2>&1 &
stop_at_exit $!
wait_for 5 has_window probe || fail "no probe window"
xdotool windowfocus "$(window_named probe)"
xdotool type x
wait_for 5 grep -q KeyPress "$E2E_TMP/xev.log" || fail "the probe window sees no keys at all"

start_corvanta "$bin"
wait_for 10 saver_ready || fail "no saver window holding the keyboard"
before=$(grep -c KeyPress "$E2E_TMP/xev.log")
probe=$(window_named probe)
xdotool windowfocus "$probe"
xdotool type hello
wait_for 5 has_window パスワード || fail "no unlock prompt after a key"
# The probe gets its events in order: once it has its close request, sent after the keys, it
# would have had any of them. (xev ends on that request.)
"$xclose" "$probe" || fail "the probe window is gone"
wait_for 10 grep -q ClientMessage "$E2E_TMP/xev.log" || fail "the probe got no close request"
[[ $(grep -c KeyPress "$E2E_TMP/xev.log") == "$before" ]] || fail "another program got keys"

# Close requests from outside do not end a protected run: it gets them before the keys of the
# wrong password below, which it answers.
"$xclose" "$(window_named Corvanta)" || fail "the saver window is gone"
xdotool key alt+F4

# The prompt stands over the moving yachts.
"$shot" "$E2E_TMP/a.png"
wait_for 10 picture_changed "$shot" "$E2E_TMP/a.png" "$E2E_TMP/b.png" ||
  fail "the race stopped under the prompt"

# The prompt has the keyboard focus by itself: nothing else could give it one over the saver.
xdotool key ctrl+a BackSpace
xdotool type wrongpw1
wait_for "$PASSWORD_WAIT" has_window "Error Message" || fail "no \"Wrong Password.\" box"
alive "$CORVANTA_PID" || fail "a close request or a wrong password ended the run"
xdotool key Return
wait_for 5 is_gone "Error Message" || fail "box stayed"
xdotool type "$password"
wait_for "$PASSWORD_WAIT" has_window About || fail "no About box after the right password"
wait_for 12 not_alive "$CORVANTA_PID" || fail "the program did not end after the About box"
echo "1 passed, 0 failed"
