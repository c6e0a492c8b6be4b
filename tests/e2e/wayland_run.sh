#!/usr/bin/env bash
# The saver natively on Wayland, in a private headless sway: one row of the table below a run.
#   wayland_run.sh CORVANTA SHOT-TOOL ROW
# The program covers each output with a surface of the overlay layer; the rows check what a user
# of a Wayland desktop sees and does. Skipped (status 77) where sway, grim or root is missing.
set -euo pipefail
bin=$(realpath "$1")
shot=$(realpath "$2")
row=$3
tools=$(dirname "$shot")
wlinput=$tools/corvanta-wlinput
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"
command -v grim >/dev/null || { echo "SKIP: no grim"; exit 77; }
sway_namespaces "$0" "$bin" "$shot" "$row"

rows="cover moves key pointer window-unseen workspace output-added output-removed second-copy setup
protected idle lock-killed stuck-teardown setup-open"
[[ " ${rows//$'\n'/ } " == *" $row "* ]] || fail "no row $row"

start_sway 1
mkdir -p "$CORVANTA_WINDIR"
shot_of() { grim -o "$1" "$E2E_TMP/shot.png" 2>/dev/null; }
# mean OUTPUT: the mean brightness of a screenshot of OUTPUT.
mean() {
  shot_of "$1" || return 1
  "$shot" --mean "$E2E_TMP/shot.png"
}
# covered OUTPUT: the output shows black but for the craft: nothing of sway's grey (0.25) nor of
# the white probe window.
covered() { awk -v m="$(mean "$1")" 'BEGIN { exit !(m < 0.05) }'; }
# boxes: the program's boxes on the first output ("box WIDTH FACE" each, tools/shot.cpp).
boxes() {
  shot_of HEADLESS-1 || return 1
  "$shot" --boxes "$E2E_TMP/shot.png" | sort -u
}
# The About box's face is light cyan, the unlock prompt's and the message boxes' grey.
about_shown() { boxes | grep -q ' c0ffff$'; }
# prompt_shown: the unlock prompt alone shows, and PROMPT_WIDTH is the width of its caption.
prompt_shown() {
  local shown
  shown=$(boxes) || return 1
  [[ $(wc -l <<<"$shown") == 1 && $shown == *' efefef' ]] || return 1
  PROMPT_WIDTH=$(awk '{ print $2 }' <<<"$shown")
}
prompt_alone() { [[ $(boxes) == "box $PROMPT_WIDTH efefef" ]]; }
# A box of another size over the prompt: the wrong password's.
message_shown() { boxes | awk -v w="$PROMPT_WIDTH" '$2 != w { found = 1 } END { exit !found }'; }
view_named() { swaymsg -t get_tree | grep -q "\"name\": \"$1\""; }

# One virtual keyboard and one pointer for the whole row; its end of input ends it, after a
# round trip.
start_input "$wlinput"
E2E_AT_EXIT+=('exec {WLINPUT_IN}>&-; wait_for 5 not_alive "$WLINPUT_PID"')

# close_about PID: a key closes the About box, and the run PID ends.
close_about() {
  input key s
  wait_for 10 not_alive "$1"
}

if [[ $row == setup ]]; then
  start_corvanta "$bin" /c
  wait_for 10 view_named Setup || fail "setup opened no ordinary window"
  alive "$CORVANTA_PID" || fail "setup ended: $(cat "$E2E_TMP/corvanta.err")"
  echo "1 passed, 0 failed"
  exit 0
fi

# Another program's window, white, with the keyboard, as the run starts. Its log tells where the
# keyboard's focus is: a cover that has the keyboard took it from this window.
probe_log=$E2E_TMP/probe.log
"$tools/corvanta-wlprobe" probe "$probe_log" &
stop_at_exit $!
focus_is() { [[ $(grep -E '^(enter|leave)$' "$probe_log" | tail -n 1) == "$1" ]]; }
pointer_is() { [[ $(grep -E '^pointer-' "$probe_log" | tail -n 1) == "pointer-$1" ]]; }
probe_got_keys() { grep -q '^key' "$probe_log"; }
wait_for 10 view_named probe || fail "no probe window"
wait_for 10 focus_is enter || fail "the probe window never gets the keyboard"
input key a
wait_for 5 probe_got_keys || fail "the probe window gets no keys"
# The pointer rests on the probe window, where the cover will come.
input move 40 30
wait_for 5 pointer_is enter || fail "the pointer never comes onto the probe window"
: >"$probe_log"
# cover_has_keyboard: wait until the saver's cover has the keyboard, and the output shows it.
cover_has_keyboard() {
  wait_for 10 focus_is leave || fail "the saver did not take the keyboard: $(cat "$E2E_TMP/corvanta.err" 2>/dev/null)"
  covered HEADLESS-1 || fail "the saver has the keyboard, and the output is not covered"
}
# shots_differ: two screenshots of the first output, one after the other, differ.
shots_differ() {
  grim -o HEADLESS-1 "$E2E_TMP/a.png" && grim -o HEADLESS-1 "$E2E_TMP/b.png" &&
    ! cmp -s "$E2E_TMP/a.png" "$E2E_TMP/b.png"
}

case $row in
  protected)
    # Locked by the session lock (sway 1.10 on) or the input inhibitor (sway up to 1.8): the
    # compositor's own key bindings stay silent, a wrong password's box takes the keys, and the
    # right password ends the run.
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    # Without a saver the binding fires: the check below means something.
    input key Ctrl+Alt+b
    [[ $(binding_mode) == fired ]] || fail "the compositor's key binding never fires"
    swaymsg mode default >/dev/null
    start_corvanta "$bin"
    cover_has_keyboard
    alive "$CORVANTA_PID" || fail "the protected run ended: $(cat "$E2E_TMP/corvanta.err")"
    input key Ctrl+Alt+b
    input key Super+Return
    [[ $(binding_mode) == default ]] || fail "a key binding of the compositor fired during the lock"
    # Those keys were the saver's: they woke it, and what they typed goes.
    wait_for 10 prompt_shown || fail "no unlock prompt after a key"
    for _ in 1 2 3 4; do input key BackSpace; done
    cp "$E2E_TMP/shot.png" "${CORVANTA_SHOT_DIR:-$E2E_TMP}/wayland-prompt.png"
    # A wrong password of the right length: its box shows over the prompt and takes the keys, so
    # the right password after it ends the run only if Return closed the box. The check of the
    # password takes its time (64 MiB of Argon2id), longer on a loaded machine.
    input type sail4fux
    wait_for 30 message_shown || fail "no box for the wrong password"
    cp "$E2E_TMP/shot.png" "${CORVANTA_SHOT_DIR:-$E2E_TMP}/wayland-wrong.png"
    input key Return
    wait_for 10 prompt_alone || { cp "$E2E_TMP/shot.png" "${CORVANTA_SHOT_DIR:-$E2E_TMP}/wayland-after-return.png"; fail "Return did not close the wrong password's box: $(boxes)"; }
    input type sail4fun
    wait_for 30 about_shown || fail "no About box after the password"
    alive "$CORVANTA_PID" || fail "the run ended before its About box closed"
    close_about "$CORVANTA_PID" || fail "the password did not end the run"
    CORVANTA_PID=
    ;;
  lock-killed)
    # A protected run that holds the session lock (sway 1.10 on) and is killed leaves the session
    # locked: no binding fires, the desktop does not show. Another copy takes the lock over, and
    # its password ends the lock.
    swaymsg -t get_version | grep -q '"minor": \(9\|[1-9][0-9]\)' ||
      { echo "SKIP: this sway has no session lock"; exit 77; }
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    start_corvanta "$bin"
    cover_has_keyboard
    kill -9 "$CORVANTA_PID"
    wait "$CORVANTA_PID" 2>/dev/null || true
    # Two requests of sway's IPC: the first may be handled together with the hang-up of the
    # killed saver, the second comes after it.
    swaymsg -t get_version >/dev/null
    swaymsg -t get_version >/dev/null
    input key Ctrl+Alt+b
    [[ $(binding_mode) == default ]] || fail "a key binding fired after the saver was killed"
    ! awk -v m="$(mean HEADLESS-1)" 'BEGIN { exit !(m > 0.2 && m < 0.3) }' ||
      fail "the desktop shows after the saver was killed"
    start_corvanta "$bin"
    # The race drawn by the second copy: the dead lock's own colour is no black.
    wait_for 10 covered HEADLESS-1 || fail "a second copy did not take the lock over: $(cat "$E2E_TMP/corvanta.err")"
    input key space
    wait_for 10 prompt_shown || fail "no unlock prompt in the second copy"
    input type sail4fun
    wait_for 30 about_shown || fail "no About box after the password in the second copy"
    close_about "$CORVANTA_PID" || fail "the password did not end the second copy's run"
    CORVANTA_PID=
    # Unlocked: the compositor's bindings work again.
    input key Ctrl+Alt+b
    [[ $(binding_mode) == fired ]] || {
      grim -o HEADLESS-1 "${CORVANTA_SHOT_DIR:-$E2E_TMP}/wayland-after-unlock.png"
      fail "the session is still locked after the password"
    }
    ;;
  idle)
    # swayidle starts the saver after a second of idle time, and again a second later while that
    # run is still up: the second copy ends at once, and one saver holds the output.
    command -v swayidle >/dev/null || { echo "SKIP: no swayidle"; exit 77; }
    # By a name of this test's own, so that the count sees no saver of another test, and the end
    # of the test finds every saver that swayidle started (it starts each in a session of its
    # own, which outlives swayidle).
    ln -s "$bin" "$E2E_TMP/corvanta-idle"
    bin=$E2E_TMP/corvanta-idle
    swayidle timeout 1 "$bin" timeout 2 "$bin; touch $E2E_TMP/second-ended" >"$E2E_TMP/swayidle.log" 2>&1 &
    SWAYIDLE_PID=$!
    stop_at_exit "$SWAYIDLE_PID"
    # The savers and the shells swayidle runs them in, swayidle first: it starts no more then.
    savers() { pgrep -f -- "$bin" || true; }
    no_savers() { [[ -z $(savers) ]]; }
    E2E_AT_EXIT+=('kill -9 "$SWAYIDLE_PID" 2>/dev/null; wait "$SWAYIDLE_PID" 2>/dev/null;'
      'for pid in $(savers); do kill -9 "$pid" 2>/dev/null; done; wait_for 5 no_savers')
    CORVANTA_PID=
    cover_has_keyboard
    wait_for 20 test -e "$E2E_TMP/second-ended" || fail "swayidle's second timeout started no second saver"
    one_saver() { [[ $(pgrep -c -x -f "$bin" || true) == 1 ]]; }
    one_saver || fail "$(pgrep -c -x -f "$bin") savers run after the second timeout"
    covered HEADLESS-1 || fail "the output is not covered after the second timeout"
    saver=$(pgrep -x -f "$bin")
    input key l
    wait_for 10 about_shown || fail "no About box after a key"
    # (A second later swayidle may start the next one: the session is idle again.)
    close_about "$saver" || fail "the run did not end"
    ;;
  stuck-teardown)
    # A run that has ended ends, and so does a second copy, even where Qt's teardown of its
    # Wayland connection would wait for ever.
    standin=$tools/libcorvanta-wlstuck-standin.so
    # A sanitizer's runtime wants to be the first library; the stand-in comes before it here.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
    start_corvanta env LD_PRELOAD="$standin" "$bin"
    cover_has_keyboard
    status=0
    LD_PRELOAD=$standin timeout 10 "$bin" >/dev/null 2>&1 || status=$?
    ((status == 0)) || fail "a second copy ended with status $status"
    input key l
    wait_for 10 about_shown || fail "no About box after a key"
    close_about "$CORVANTA_PID" || fail "the run did not end"
    status=0
    wait "$CORVANTA_PID" || status=$?
    ((status == 0)) || fail "the run ended with status $status"
    CORVANTA_PID=
    ;;
  setup-open)
    # Our own setup dialog is open (it took the keyboard from the probe) as a protected run
    # starts, what swayidle does: the run covers the output, and its keys wake the saver.
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    "$bin" /c >"$E2E_TMP/setup.out" 2>&1 &
    setup_pid=$!
    stop_at_exit "$setup_pid"
    wait_for 10 view_named Setup || fail "setup opened no ordinary window"
    start_corvanta "$bin"
    wait_for 10 covered HEADLESS-1 || fail "the run did not cover the output: $(cat "$E2E_TMP/corvanta.err")"
    input key l
    wait_for 10 prompt_shown || fail "no unlock prompt after a key"
    alive "$setup_pid" || fail "the setup dialog ended: $(cat "$E2E_TMP/setup.out")"
    ;;
  *)
    start_corvanta "$bin"
    cover_has_keyboard
    ;;
esac

case $row in
  cover)
    # The race goes on drawing, and the cover stays.
    wait_for 10 shots_differ || fail "the race is not drawn"
    covered HEADLESS-1 || fail "the cover did not stay"
    ;;
  moves)
    wait_for 10 shots_differ || fail "two shots of the race are the same"
    ;;
  key | pointer)
    if [[ $row == pointer ]]; then
      # Only a move of a pointer the saver has seen counts: one onto the cover (which sway 1.7
      # brings there itself as the cover shows, and sway 1.10 with the next move, the probe's
      # leave tells), then, once the race went on, one across it.
      if ! pointer_is leave; then
        input move 1 1
        wait_for 10 pointer_is leave || fail "the pointer never came onto the cover"
      fi
      ! about_shown || fail "the pointer ended the run as it came onto the cover"
      wait_for 10 shots_differ || fail "the race is not drawn"
      input move 40 30
    else
      input key l
    fi
    # The window that had the keyboard before the run never gets a key of the run's.
    ! probe_got_keys || fail "a key of the run reached the window beneath"
    wait_for 10 about_shown || fail "no About box after the $row"
    alive "$CORVANTA_PID" || fail "the run ended before its About box closed"
    close_about "$CORVANTA_PID" || fail "the run did not end after the About box"
    ! probe_got_keys || fail "a key of the run reached the window beneath"
    status=0
    wait "$CORVANTA_PID" || status=$?
    ((status == 0)) || fail "the run ended with status $status"
    CORVANTA_PID=
    ;;
  window-unseen)
    # The white probe window is there and hidden; another copy of our own setup dialog (its own
    # folder, its own lock) opens as an ordinary window during the run: mapped, so on the screen
    # as sway draws it next.
    CORVANTA_WINDIR=$E2E_TMP/other "$bin" /c >"$E2E_TMP/setup.out" 2>&1 &
    stop_at_exit $!
    wait_for 10 view_named Setup || fail "the window did not open"
    covered HEADLESS-1 || fail "the window opened during the run shows"
    ;;
  workspace)
    # sway answers once it has switched.
    swaymsg workspace 2 >/dev/null
    covered HEADLESS-1 || fail "a workspace switch uncovered the output"
    ;;
  output-added)
    swaymsg create_output >/dev/null
    wait_for 5 sh -c 'swaymsg -t get_outputs | grep -q HEADLESS-2' || fail "sway made no second output"
    wait_for 10 covered HEADLESS-2 || fail "the added output is not covered"
    covered HEADLESS-1 || fail "the first output is no longer covered"
    ;;
  output-removed)
    swaymsg create_output >/dev/null
    wait_for 10 covered HEADLESS-2 || fail "the added output is not covered"
    swaymsg output HEADLESS-2 unplug >/dev/null ||
      { echo "SKIP: this sway cannot unplug an output"; exit 77; }
    wait_for 5 sh -c '! swaymsg -t get_outputs | grep -q HEADLESS-2' || fail "the output stayed"
    covered HEADLESS-1 || fail "the first output is no longer covered"
    wait_for 10 shots_differ || fail "the race stopped when an output went"
    ;;
  second-copy)
    status=0
    timeout 10 "$bin" >/dev/null 2>&1 || status=$?
    ((status == 0)) || fail "a second copy ended with status $status"
    ;;
esac
if [[ -n ${CORVANTA_PID:-} ]]; then
  alive "$CORVANTA_PID" || fail "$row: the run ended: $(cat "$E2E_TMP/corvanta.err")"
fi
echo "1 passed, 0 failed"
