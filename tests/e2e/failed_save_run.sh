#!/usr/bin/env bash
# The setup dialog on a settings folder that takes no writes (a read-only bind mount in a private
# mount namespace, so it holds for root too): neither a new password nor the setup dialog's OK
# may say "saved" and close. An exclamation box says why, each dialog stays open, the file stays
# as it was.
#   failed_save_run.sh CORVANTA SHOT-TOOL [SCREENSHOT.png]
set -euo pipefail
bin=$1
shot=$2
keep_shot=${3:-}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup 1280x720x24

dir=$CORVANTA_WINDIR
mkdir -p "$dir"
printf '[Screen Saver:Corvanta]\r\nPWProtected=0\r\nPassword=\r\nCheckMessage=0\r\nMessage=ahoy\r\n' \
  >"$dir/CONTROL.INI"
before=$(sha256sum <"$dir/CONTROL.INI")

# Root gets a mount namespace of its own; anyone else a user namespace with one.
readonly_run() {
  local as_root=()
  [[ $(id -u) -eq 0 ]] || as_root=(-r)
  unshare "${as_root[@]}" -m --propagation private sh -c \
    'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' \
    sh "$dir" "$@"
}
if ! readonly_run true 2>/dev/null; then
  echo "SKIP: no private mount namespace can be made here"
  exit 77
fi

start_corvanta readonly_run "$bin" /c
wait_for 10 has_window Setup || fail "no setup dialog"
wait_for 10 has_focus Setup || fail "the setup dialog did not get the keyboard focus"
# Protection on with Space on its box (Tab, Tab: from the message box over its text), which
# clicks as the key is let go, then the button that the click enabled.
xdotool key Tab Tab space alt+s
wait_for 5 has_window "Password Options" || fail "no password dialog"
wait_for 5 has_focus "Password Options" || fail "the password dialog did not get the focus"
xdotool type sail4fun
xdotool key Tab
xdotool type sail4fun
xdotool key Return
wait_for "$PASSWORD_WAIT" has_window "Error Message" || fail "a password that could not be saved showed no error box"
has_window Message && fail "\"Password is saved.\" although nothing was saved"
wait_for 5 has_focus "Error Message" || fail "the error box did not get the focus"
xdotool key Return
wait_for 5 is_gone "Error Message" || fail "box stayed"
has_window "Password Options" || fail "the password dialog closed although nothing was saved"
xdotool windowfocus "$(window_named "Password Options")"
xdotool key Escape
wait_for 5 is_gone "Password Options" || fail "Cancel did not close the password dialog"
xdotool windowfocus "$(window_named Setup)"
xdotool key Return  # OK
wait_for 5 has_window "Error Message" || fail "OK on a read-only folder showed no error box"
[[ -z $keep_shot ]] || "$shot" "$keep_shot"
alive "$CORVANTA_PID" || fail "the setup dialog closed although nothing was saved"
wait_for 5 has_focus "Error Message" || fail "the error box did not get the focus"
xdotool key Return
wait_for 5 is_gone "Error Message" || fail "box stayed"
has_window Setup || fail "the setup dialog closed although nothing was saved"
[[ $(sha256sum <"$dir/CONTROL.INI") == "$before" ]] || fail "CONTROL.INI changed: $(cat "$dir/CONTROL.INI")"
[[ $(ls -A "$dir") == CONTROL.INI ]] || fail "something was left in the folder: $(ls -A "$dir")"
xdotool key Escape
wait_for 5 not_alive "$CORVANTA_PID" || fail "Cancel did not end the program"
echo "1 passed, 0 failed"
