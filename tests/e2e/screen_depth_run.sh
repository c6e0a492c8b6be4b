#!/usr/bin/env bash
# On an X server whose screen is 8-bit PseudoColor Qt's painting of a text box crashes, and a crash
# during a protected run would open the session: no run starts there, nor the setup dialog, with
# one line naming the reason and status 1, before any grab. A 16-bit screen runs as usual.
# usage: screen_depth_run.sh CORVANTA CORVANTA-SHOT
set -euo pipefail
bin=${1:?usage: screen_depth_run.sh CORVANTA CORVANTA-SHOT}
tools=$(dirname "${2:?usage: screen_depth_run.sh CORVANTA CORVANTA-SHOT}")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_TOOLS=$tools
e2e_setup 1280x720x8
"$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
for args in "" "/c" "--window"; do
  status=0
  # shellcheck disable=SC2086  # the words of $args are the arguments
  "$bin" $args >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  ((status == 1)) || fail "[$args] on an 8-bit screen: exit status $status"
  [[ $(wc -l <"$E2E_TMP/err") -eq 1 ]] && grep -q "is not true colour" "$E2E_TMP/err" ||
    fail "[$args] said $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
  [[ -z $(xdotool search --onlyvisible --name . 2>/dev/null) ]] || fail "[$args]: a window opened"
done

stop_xvfb
start_xvfb 1280x720x16
start_corvanta "$bin"
wait_for 10 has_window Corvanta || fail "no saver on a 16-bit screen; $(cat "$E2E_TMP/corvanta.err")"
wait_for 10 saver_ready || fail "the saver on a 16-bit screen did not take the keyboard"
xdotool key space
wait_for 5 has_window パスワード || fail "no unlock prompt on a 16-bit screen"
xdotool type sail4fun
wait_for "$PASSWORD_WAIT" has_window About || fail "no About box after the right password"
wait_for 12 not_alive "$CORVANTA_PID" || fail "the program did not end"
echo "1 passed, 0 failed"
