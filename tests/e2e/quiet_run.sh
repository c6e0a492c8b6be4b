#!/usr/bin/env bash
# An ordinary run and a protected one on X11 say nothing on standard error: a key, the About box
# (after the password, for the protected run), a key, the end with status 0. In the prompt,
# Super+2 types nothing: were it typed, the password after it would be wrong at its 8th character.
# A protected run whose stored password cannot be read runs unprotected and says so in one line.
#   quiet_run.sh CORVANTA SHOT-TOOL
set -euo pipefail
bin=$1
tools=$(dirname "$2")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_TOOLS=$tools
e2e_setup 1280x720x24

# ended_quietly: the run ended with status 0 and said nothing on standard error.
ended_quietly() {
  local status=0
  wait_for 10 not_alive "$CORVANTA_PID" || fail "$1: the run did not end after the About box"
  wait "$CORVANTA_PID" || status=$?
  CORVANTA_PID=
  ((status == 0)) || fail "$1: the run ended with status $status: $(cat "$E2E_TMP/corvanta.err")"
  [[ ! -s $E2E_TMP/corvanta.err ]] || fail "$1: the run said on standard error: $(cat "$E2E_TMP/corvanta.err")"
}

start_corvanta "$bin"
wait_for 10 saver_ready || fail "no saver window holding the keyboard"
xdotool key space
wait_for 5 has_window About || fail "no About box after a key"
xdotool key space
ended_quietly "an ordinary run"

"$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
start_corvanta "$bin"
wait_for 10 saver_ready || fail "no saver window holding the keyboard in the protected run"
xdotool key space
wait_for 5 has_window パスワード || fail "no unlock prompt after a key"
xdotool key super+2
xdotool type sail4fun
wait_for "$PASSWORD_WAIT" has_window About || fail "no About box after Super+2 and the password"
xdotool key space
ended_quietly "a protected run"

printf '[Screen Saver:Corvanta]\nPWProtected=1\nPassword=7:garbage\n' >"$CORVANTA_WINDIR/CONTROL.INI"
start_corvanta "$bin"
wait_for 10 saver_ready || fail "no saver window holding the keyboard with an unreadable password"
xdotool key space
wait_for 5 has_window About || fail "no About box after a key with an unreadable password"
xdotool key space
wait_for 10 not_alive "$CORVANTA_PID" || fail "the run with an unreadable password did not end"
status=0
wait "$CORVANTA_PID" || status=$?
CORVANTA_PID=
((status == 0)) || fail "the run with an unreadable password ended with status $status"
[[ $(wc -l <"$E2E_TMP/corvanta.err") == 1 ]] && grep -q 'password' "$E2E_TMP/corvanta.err" ||
  fail "the run with an unreadable password said: \"$(cat "$E2E_TMP/corvanta.err")\""
echo "3 passed, 0 failed"
