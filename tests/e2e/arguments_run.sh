#!/usr/bin/env bash
# The arguments are the user's alone. Argument text that is no option runs the saver on $DISPLAY;
# "/c" with anything more is no longer "/c"; an option that is not ours (-display, -platform,
# -reverse, a typo) ends the program with status 2 and one line, before any window opens, so
# that no typo locks the screen. --help, --version and bad values answer without a display.
# --window shows the race in an ordinary window that closing ends, as does its destruction by
# another program, which also closes the setup dialog.
set -euo pipefail
bin=$1
[[ -n ${2:-} ]] || { echo "usage: arguments_run.sh CORVANTA CORVANTA-SHOT" >&2; exit 2; }
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_TOOLS=$(dirname "$2")
e2e_setup 1280x720x24

# runs_the_saver ARGS...: a full-screen saver on $DISPLAY that a key ends through its About box.
runs_the_saver() {
  start_corvanta "$bin" "$@"
  wait_for 10 has_window Corvanta || fail "$*: no saver window; $(cat "$E2E_TMP/corvanta.err")"
  has_window Setup && fail "$*: the setup dialog opened"
  read -r w h < <(window_size "$(window_named Corvanta)")
  [[ "$w $h" == "1280 720" ]] || fail "$*: the saver window is $w x $h"
  wait_for 10 saver_ready || fail "$*: the saver did not take the keyboard"
  xdotool key shift
  wait_for 5 has_window About || fail "$*: no About box after a key"
  xdotool key shift
  wait_for 12 not_alive "$CORVANTA_PID" || fail "$*: the saver did not end"
  local status=0
  wait "$CORVANTA_PID" || status=$?
  CORVANTA_PID=
  ((status == 0)) || fail "$*: exit status $status"
}

runs_the_saver /s
runs_the_saver /c --scale 2
runs_the_saver --scale 0.5 --message "Ahoy"
runs_the_saver -scale 1.5

# Options that are not ours, on a live display: status 2, one line, and no window at all.
for args in "/c -reverse" "-platform offscreen" "-display :9" "--rot" "--windowid 5" "-x"; do
  status=0
  # shellcheck disable=SC2086  # the words of $args are the arguments
  "$bin" $args >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  ((status == 2)) || fail "$args: exit status $status"
  [[ $(wc -l <"$E2E_TMP/err") -eq 1 && ! -s "$E2E_TMP/out" ]] \
    || fail "$args: said $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
  [[ -z $(xdotool search --onlyvisible --name . 2>/dev/null) ]] || fail "$args: a window opened"
done

# --window: an ordinary window with the race, the cursor and the keyboard left alone: a key
# does nothing, closing the window ends the program with status 0.
watch_maps "$E2E_TMP/maps.log" || fail "--window: the watcher of the windows did not start"
start_corvanta "$bin" --window
wait_for 10 has_window Corvanta || fail "--window: no window; $(cat "$E2E_TMP/corvanta.err")"
id=$(window_named Corvanta)
read -r w h < <(window_size "$id")
((w < 1280 && h < 720)) || fail "--window: the window is $w x $h, the whole screen"
wait_for 10 logged_in "$E2E_TMP/maps.log" MapNotify "$id" || fail "--window: its mapping was not seen"
xdotool windowfocus "$id"
xdotool key shift
xdotool mousemove 10 10 mousemove 300 300
# The program reads its events in order: the key and the moves come before the close request.
"$E2E_TOOLS/corvanta-xclose" "$id" || fail "--window: a key or a move ended the run"
wait_for 10 not_alive "$CORVANTA_PID" ||
  fail "--window: closing the window did not end it; $(cat "$E2E_TMP/corvanta.err")"
status=0
wait "$CORVANTA_PID" || status=$?
CORVANTA_PID=
((status == 0)) || fail "--window: exit status $status"
# Whatever the key or the moves showed was mapped before the window went.
wait_for 10 logged_in "$E2E_TMP/maps.log" DestroyNotify "$id" || fail "--window: its end was not seen"
shown=$(windows_in "$E2E_TMP/maps.log" MapNotify | tr '\n' ' ')
[[ $shown == "$(printf '0x%x' "$id") " ]] || fail "--window: a key or a move brought up a window: $shown"

# --window, its window destroyed by another program: nothing is left to show, and it ends.
start_corvanta "$bin" --window
wait_for 10 has_window Corvanta || fail "--window: no window; $(cat "$E2E_TMP/corvanta.err")"
"$E2E_TOOLS/corvanta-xhostile" destroy "$(window_named Corvanta)" >/dev/null ||
  fail "--window: corvanta-xhostile failed"
wait_for 10 not_alive "$CORVANTA_PID" || fail "--window: the run went on without its window"
status=0
wait "$CORVANTA_PID" || status=$?
CORVANTA_PID=
((status == 0)) || fail "--window: exit status $status after its window was destroyed"

# Only exactly "/c" opens the setup dialog.
start_corvanta "$bin" /c
wait_for 10 has_window Setup || fail "/c: no setup dialog"
kill -TERM "$CORVANTA_PID"
wait_for 10 not_alive "$CORVANTA_PID" || fail "/c: SIGTERM did not end the setup dialog"
CORVANTA_PID=

# /c, its dialog's window destroyed by another program: the dialog closes, and the program ends.
start_corvanta "$bin" /c
wait_for 10 has_window Setup || fail "/c: no setup dialog"
"$E2E_TOOLS/corvanta-xhostile" destroy "$(window_named Setup)" >/dev/null ||
  fail "/c: corvanta-xhostile failed"
wait_for 10 not_alive "$CORVANTA_PID" || fail "/c: the setup dialog went on without its window"
status=0
wait "$CORVANTA_PID" || status=$?
CORVANTA_PID=
((status == 0)) || fail "/c: exit status $status after its window was destroyed"

# The options written on the command line are never stored.
ini=$CORVANTA_WINDIR/CONTROL.INI
grep -qi 'scale\|ahoy' "$ini" && fail "an option reached CONTROL.INI: $(cat "$ini")"

# --help, --version and bad values need no display.
out=$(env -u DISPLAY "$bin" --help) || fail "--help: exit status $?"
[[ $out == Usage:* && $out == *--window-id* ]] || fail "--help printed: $out"
out=$(env -u DISPLAY "$bin" -version) || fail "-version: exit status $?"
[[ $out =~ ^corvanta\ [0-9]+\.[0-9]+ ]] || fail "-version printed: $out"
for args in "--scale 3" "--scale x" "--scale" "--message" "--window-id 0x" "--bogus"; do
  status=0
  # shellcheck disable=SC2086  # the words of $args are the arguments
  env -u DISPLAY "$bin" $args >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  ((status == 2)) || fail "$args: exit status $status"
  [[ $(wc -l <"$E2E_TMP/err") -eq 1 && ! -s "$E2E_TMP/out" ]] \
    || fail "$args: said $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
done
echo "1 passed, 0 failed"
