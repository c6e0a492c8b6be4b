#!/usr/bin/env bash
# The arguments are the user's alone: what Qt used to take for itself (-display, -platform,
# -reverse) now only runs the saver, on $DISPLAY, as any other argument does; "/c" with anything
# more is no longer "/c". --help and bad option values answer without a display.
set -euo pipefail
bin=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup 1280x720x24

# runs_the_saver ARGS...: a full-screen saver on $DISPLAY that a key ends through its About box.
runs_the_saver() {
  start_corvanta "$bin" "$@"
  wait_for 10 has_window Corvanta || fail "$*: no saver window; $(cat "$E2E_TMP/corvanta.err")"
  has_window Setup && fail "$*: the setup dialog opened"
  read -r w h < <(window_size "$(window_named Corvanta)")
  [[ "$w $h" == "1280 720" ]] || fail "$*: the saver window is $w x $h"
  sleep 0.5
  xdotool key shift
  wait_for 5 has_window About || fail "$*: no About box after a key"
  xdotool key shift
  wait_for 12 not_alive "$CORVANTA_PID" || fail "$*: the saver did not end"
  local status=0
  wait "$CORVANTA_PID" || status=$?
  CORVANTA_PID=
  ((status == 0)) || fail "$*: exit status $status"
}

runs_the_saver /c -reverse
runs_the_saver -platform offscreen
runs_the_saver -platform nonesuch
runs_the_saver -display :9
runs_the_saver /c --scale 2
runs_the_saver --scale 0.5 --message "Ahoy"

# Only exactly "/c" opens the setup dialog.
start_corvanta "$bin" /c
wait_for 10 has_window Setup || fail "/c: no setup dialog"
kill -TERM "$CORVANTA_PID"
wait_for 10 not_alive "$CORVANTA_PID" || fail "/c: SIGTERM did not end the setup dialog"
CORVANTA_PID=

# The options written on the command line are never stored.
ini=$CORVANTA_WINDIR/CONTROL.INI
grep -qi 'scale\|ahoy' "$ini" && fail "an option reached CONTROL.INI: $(cat "$ini")"

# --help and bad values need no display.
out=$(env -u DISPLAY "$bin" --help) || fail "--help: exit status $?"
[[ $out == Usage:* && $out == *--window-id* ]] || fail "--help printed: $out"
for args in "--scale 3" "--scale x" "--scale" "--message" "--window-id 0x"; do
  status=0
  # shellcheck disable=SC2086  # the words of $args are the arguments
  env -u DISPLAY "$bin" $args >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  ((status == 2)) || fail "$args: exit status $status"
  [[ $(wc -l <"$E2E_TMP/err") -eq 1 && ! -s "$E2E_TMP/out" ]] \
    || fail "$args: said $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
done
echo "1 passed, 0 failed"
