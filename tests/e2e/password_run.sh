#!/usr/bin/env bash
# A password set in the setup dialog under openbox is in CONTROL.INI as soon as the dialog says
# "Password is saved.", also when the setup dialog is then cancelled; and a paste longer than a
# password box keeps its first 127 characters, in the password boxes and in the unlock prompt
# alike, so that the same paste sets the password and unlocks. Neither the dialogs nor their
# message boxes stay minimised, as they have no minimise button (openbox offers it in its menu).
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

# minimise_comes_back TITLE: the window minimised by the window manager is shown again at once.
# The window manager's word on the window's state (WM_STATE), followed from before the request
# on: xprop prints it once, then again on each change, as it reads it then. Two changes (to
# Iconic, and back), the latest read Normal: it was minimised and came back, however short the
# while (xprop may read Normal both times).
minimise_comes_back() {
  # A log of its own for each window: the spy's shell opens it only once it runs, and a log left
  # by the one before would answer the first wait below.
  local id log=$E2E_TMP/wm-state-$1.log
  id=$(window_named "$1")
  xprop -id "$id" -spy WM_STATE >"$log" 2>&1 &
  local spy=$!
  wait_for 5 grep -q 'window state: Normal' "$log" || fail "\"$1\" is not shown as Normal"
  xdotool windowminimize "$id"
  back() {
    (($(grep -c 'window state:' "$log") >= 3)) &&
      [[ $(grep 'window state:' "$log" | tail -n 1) == *Normal ]]
  }
  wait_for 10 back || fail "\"$1\" stayed minimised: $(grep 'window state' "$log" | tr '\n' ' ')"
  kill "$spy"
  wait "$spy" 2>/dev/null || true
  wait_for 5 has_window "$1" || fail "\"$1\" is not shown again"
  xdotool windowactivate "$id" 2>/dev/null || true
  wait_for 5 has_focus "$1" || fail "\"$1\" did not get the focus back"
}

start_corvanta "$bin" /c
wait_for 10 has_window Setup || fail "no setup dialog"
minimise_comes_back Setup
# Protection on with Space on its box (Tab, Tab: from the message box over its text), which
# clicks as the key is let go, then the button that the click enabled.
xdotool key Tab Tab space alt+s
wait_for 5 has_window "Password Options" || fail "no password dialog"
wait_for 5 has_focus "Password Options" || fail "the password dialog did not get the focus"
xdotool key ctrl+v Tab ctrl+v Return
wait_for "$PASSWORD_WAIT" has_window Message || fail "no \"Password is saved.\" box: $(cat "$E2E_TMP/corvanta.err")"
minimise_comes_back Message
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
