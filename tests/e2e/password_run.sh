#!/usr/bin/env bash
# A password set in the setup dialog under openbox is in CONTROL.INI as soon as the dialog says
# "Password is saved.", also when the setup dialog is then cancelled; and a paste longer than a
# password box keeps its first 127 characters, in the password boxes and in the unlock prompt
# alike, so that the same paste sets the password and unlocks. Neither the dialogs nor their
# message boxes stay minimised, as they have no minimise button (openbox offers it in its menu),
# and openbox offers to minimise or maximise none of them.
# usage: password_run.sh CORVANTA CORVANTA-SHOT
set -euo pipefail
bin=${1:?usage: password_run.sh CORVANTA CORVANTA-SHOT}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_TOOLS=$(dirname "${2:?usage: password_run.sh CORVANTA CORVANTA-SHOT}")
e2e_setup 1280x720x24
start_openbox "$E2E_TMP/openbox.log" || fail "no openbox"

# 10,001 characters on the clipboard, of which the first 127 make the password.
long=$(python3 -c 'print("".join(chr(97 + i % 26) for i in range(10001)), end="")')
printf '%s' "$long" | xclip -selection clipboard -loops 0 >/dev/null 2>&1 &
stop_at_exit $!
ini=$CORVANTA_WINDIR/CONTROL.INI

# never_minimised TITLE: a request to minimise the window leaves it shown, at once or after the
# moment the window manager had it minimised. Once the window manager has handled the request
# (it answers one sent after it), its word on the window's state (WM_STATE) is Iconic only while
# the window comes back.
never_minimised() {
  local id
  id=$(window_named "$1")
  [[ -n $id ]] || fail "no window \"$1\""
  xdotool windowminimize "$id"
  "$E2E_TOOLS/corvanta-xprobe" wm-sync || fail "openbox did not answer"
  shown() {
    xprop -id "$id" WM_STATE | grep -q 'window state: Normal' &&
      xwininfo -id "$id" | grep -q 'Map State: IsViewable'
  }
  wait_for 10 shown || fail "\"$1\" stayed minimised: $(xprop -id "$id" WM_STATE | tr '\n' ' ')"
  xdotool windowactivate "$id" 2>/dev/null || true
  wait_for 5 has_focus "$1" || fail "\"$1\" did not get the focus back"
}

# offers_neither TITLE: once the window manager has said what it offers for the window (its
# list has the close action), it is neither minimise nor maximise.
offers_neither() {
  local id actions
  id=$(window_named "$1")
  offers() { xprop -id "$id" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE; }
  wait_for 5 offers || fail "openbox says nothing of what it offers for \"$1\""
  actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
  [[ $actions != *_NET_WM_ACTION_MINIMIZE* && $actions != *_NET_WM_ACTION_MAXIMIZE* ]] ||
    fail "openbox offers for \"$1\": ${actions#*= }"
}

start_corvanta "$bin" /c
wait_for 10 has_window Setup || fail "no setup dialog"
offers_neither Setup
never_minimised Setup
# Protection on with Space on its box (Tab, Tab: from the message box over its text), which
# clicks as the key is let go, then the button that the click enabled.
xdotool key Tab Tab space alt+s
wait_for 5 has_window "Password Options" || fail "no password dialog"
wait_for 5 has_focus "Password Options" || fail "the password dialog did not get the focus"
offers_neither "Password Options"
xdotool key ctrl+v Tab ctrl+v Return
wait_for "$PASSWORD_WAIT" has_window Message || fail "no \"Password is saved.\" box: $(cat "$E2E_TMP/corvanta.err")"
offers_neither Message
never_minimised Message
xdotool key Return
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Password Options\$'" \
  || fail "the password dialog stayed open"
grep -q '^Password=127:\$argon2id\$' "$ini" || fail "the password is not saved: $(cat "$ini")"
grep -qx 'PWProtected=0' "$ini" || fail "protection was saved before OK: $(cat "$ini")"
# Cancel in Setup: the other settings stay as they were, the password stays saved.
xdotool key Escape
wait_for 10 not_alive "$CORVANTA_PID" || fail "Cancel did not end the setup dialog"
grep -q '^Password=127:\$argon2id\$' "$ini" || fail "Cancel lost the password: $(cat "$ini")"

# A protected run: the same paste into the unlock prompt unlocks it.
sed -i 's/^PWProtected=0$/PWProtected=1/' "$ini"
start_corvanta "$bin"
wait_for 10 saver_ready || fail "no saver window holding the keyboard"
xdotool key space
wait_for 5 has_window パスワード || fail "no unlock prompt after a key"
xdotool key ctrl+v
wait_for "$PASSWORD_WAIT" has_window About || fail "the pasted password did not unlock: $(cat "$E2E_TMP/corvanta.err")"
wait_for 12 not_alive "$CORVANTA_PID" || fail "the program did not end after the About box"
echo "1 passed, 0 failed"
