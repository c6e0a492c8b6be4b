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
protected idle lock-killed"
[[ " ${rows//$'\n'/ } " == *" $row "* ]] || fail "no row $row"

start_sway 1
mkdir -p "$CORVANTA_WINDIR"
# mean OUTPUT: the mean brightness of a screenshot of OUTPUT.
mean() {
  grim -o "$1" "$E2E_TMP/shot.png" 2>/dev/null || return 1
  "$shot" --mean "$E2E_TMP/shot.png"
}
# covered OUTPUT: the output shows black but for the craft: darker than sway's own grey (0.25)
# and not quite black.
covered() { awk -v m="$(mean "$1")" 'BEGIN { exit !(m > 0 && m < 0.05) }'; }
# dark OUTPUT: the output shows black (the craft sail on the first output alone).
dark() { awk -v m="$(mean "$1")" 'BEGIN { exit !(m < 0.05) }'; }
about_shown() { awk -v m="$(mean HEADLESS-1)" 'BEGIN { exit !(m > 0.08) }'; }
# The unlock prompt is smaller: a few per cent of the screen, light grey.
prompt_shown() { awk -v m="$(mean HEADLESS-1)" 'BEGIN { exit !(m > 0.015) }'; }
view_named() { swaymsg -t get_tree | grep -q "\"name\": \"$1\""; }
# close_about PID: a key closes the About box, and the run PID ends. Each key comes from a new
# virtual keyboard, and on a loaded machine its first key can arrive with the keyboard's focus (as
# a key already down, which no client sees pressed): up to three tries.
close_about() {
  local _
  for _ in 1 2 3; do
    "$wlinput" key s
    wait_for 3 not_alive "$1" && return 0
  done
  return 1
}

case $row in
  setup)
    start_corvanta "$bin" /c
    wait_for 10 view_named Setup || fail "setup opened no ordinary window"
    alive "$CORVANTA_PID" || fail "setup ended: $(cat "$E2E_TMP/corvanta.err")"
    echo "1 passed, 0 failed"
    exit 0
    ;;
  protected)
    # Locked by the session lock (sway 1.10 on) or the input inhibitor (sway up to 1.8): the
    # compositor's own key bindings stay silent, a wrong password's box takes the keys, and the
    # right password ends the run.
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    # Without a saver the binding fires: the check below means something.
    "$wlinput" key Ctrl+Alt+b
    wait_for 3 test -e "$XDG_RUNTIME_DIR/binding-fired" || fail "the compositor's key binding never fires"
    rm -f "$XDG_RUNTIME_DIR/binding-fired"
    start_corvanta "$bin"
    ! wait_for 3 not_alive "$CORVANTA_PID" || fail "the protected run ended: $(cat "$E2E_TMP/corvanta.err")"
    wait_for 10 covered HEADLESS-1 || fail "the output is not covered"
    "$wlinput" key Ctrl+Alt+b
    "$wlinput" key Super+Return
    sleep 0.5
    [[ ! -e $XDG_RUNTIME_DIR/binding-fired ]] || fail "a key binding of the compositor fired during the lock"
    # Those keys were the saver's: they woke it, and what they typed goes.
    wait_for 5 prompt_shown || fail "no unlock prompt after a key"
    for _ in 1 2 3 4; do "$wlinput" key BackSpace; done
    cp "$E2E_TMP/shot.png" "${CORVANTA_SHOT_DIR:-$E2E_TMP}/wayland-prompt.png"
    # A wrong password of the right length: its box shows over the prompt and takes the keys, so
    # the right password after it ends the run only if Return closed the box.
    "$wlinput" type sail4fux
    sleep 2
    grim -o HEADLESS-1 "${CORVANTA_SHOT_DIR:-$E2E_TMP}/wayland-wrong.png"
    "$wlinput" key Return
    sleep 0.5
    "$wlinput" type sail4fun
    # The check of the password takes its time (64 MiB of Argon2id), longer on a loaded machine.
    wait_for 15 about_shown || fail "no About box after the password"
    alive "$CORVANTA_PID" || fail "the run ended before its About box closed"
    close_about "$CORVANTA_PID" || fail "the password did not end the run"
    echo "1 passed, 0 failed"
    exit 0
    ;;
  lock-killed)
    # A protected run that holds the session lock (sway 1.10 on) and is killed leaves the session
    # locked: no binding fires, the desktop does not show. Another copy takes the lock over, and
    # its password ends the lock.
    swaymsg -t get_version | grep -q '"minor": \(9\|[1-9][0-9]\)' ||
      { echo "SKIP: this sway has no session lock"; exit 77; }
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    start_corvanta "$bin"
    wait_for 10 covered HEADLESS-1 || fail "the output is not covered"
    kill -9 "$CORVANTA_PID"
    wait "$CORVANTA_PID" 2>/dev/null || true
    sleep 0.5
    "$wlinput" key Ctrl+Alt+b
    sleep 0.5
    [[ ! -e $XDG_RUNTIME_DIR/binding-fired ]] || fail "a key binding fired after the saver was killed"
    ! awk -v m="$(mean HEADLESS-1)" 'BEGIN { exit !(m > 0.2 && m < 0.3) }' ||
      fail "the desktop shows after the saver was killed"
    start_corvanta "$bin"
    wait_for 10 covered HEADLESS-1 || fail "a second copy did not take the lock over: $(cat "$E2E_TMP/corvanta.err")"
    "$wlinput" key space
    wait_for 5 prompt_shown || fail "no unlock prompt in the second copy"
    "$wlinput" type sail4fun
    wait_for 15 about_shown || fail "no About box after the password in the second copy"
    close_about "$CORVANTA_PID" || fail "the password did not end the second copy's run"
    # Unlocked: the compositor's bindings work again.
    "$wlinput" key Ctrl+Alt+b
    wait_for 3 test -e "$XDG_RUNTIME_DIR/binding-fired" || {
      grim -o HEADLESS-1 "${CORVANTA_SHOT_DIR:-$E2E_TMP}/wayland-after-unlock.png"
      fail "the session is still locked after the password"
    }
    echo "1 passed, 0 failed"
    exit 0
    ;;
  idle)
    # swayidle starts the saver after a second of idle time, and again a second later while that
    # run is still up: the second copy ends at once, and one saver holds the output.
    command -v swayidle >/dev/null || { echo "SKIP: no swayidle"; exit 77; }
    # By a name of this test's own, so that the count sees no saver of another test.
    ln -s "$bin" "$E2E_TMP/corvanta-idle"
    bin=$E2E_TMP/corvanta-idle
    swayidle timeout 1 "$bin" timeout 2 "$bin" >"$E2E_TMP/swayidle.log" 2>&1 &
    stop_at_exit $!
    wait_for 10 covered HEADLESS-1 || fail "swayidle started no saver: $(cat "$E2E_TMP/swayidle.log")"
    sleep 2.5
    # The second copy may take a moment to see the first and end, on a loaded machine.
    one_saver() { [[ $(pgrep -c -x -f "$bin" || true) == 1 ]]; }
    wait_for 5 one_saver || fail "$(pgrep -c -x -f "$bin") savers run after the second timeout"
    covered HEADLESS-1 || fail "the output is not covered after the second timeout"
    saver=$(pgrep -x -f "$bin")
    "$wlinput" key l
    wait_for 5 about_shown || fail "no About box after a key"
    # (A second later swayidle may start the next one: the session is idle again.)
    close_about "$saver" || fail "the run did not end"
    echo "1 passed, 0 failed"
    exit 0
    ;;
esac

# Another program's window, white, with the keyboard, as the run starts.
"$tools/corvanta-wlprobe" probe "$E2E_TMP/probe-keys.log" &
stop_at_exit $!
wait_for 10 view_named probe || fail "no probe window"
"$wlinput" key a
wait_for 3 test -s "$E2E_TMP/probe-keys.log" || fail "the probe window gets no keys"
: >"$E2E_TMP/probe-keys.log"
start_corvanta "$bin"
wait_for 10 covered HEADLESS-1 || fail "the output is not covered: $(cat "$E2E_TMP/corvanta.err")"

case $row in
  cover)
    sleep 1
    covered HEADLESS-1 || fail "the cover did not stay"
    ;;
  moves)
    sleep 1
    grim -o HEADLESS-1 "$E2E_TMP/a.png"
    sleep 1
    grim -o HEADLESS-1 "$E2E_TMP/b.png"
    ! cmp -s "$E2E_TMP/a.png" "$E2E_TMP/b.png" || fail "two shots a second apart are the same"
    ;;
  key | pointer)
    sleep 0.5
    if [[ $row == key ]]; then "$wlinput" key l; else "$wlinput" move 40 30; fi
    # The window that had the keyboard before the run never gets a key of the run's.
    [[ ! -s $E2E_TMP/probe-keys.log ]] || fail "a key of the run reached the window beneath"
    wait_for 5 about_shown || fail "no About box after the $row"
    alive "$CORVANTA_PID" || fail "the run ended before its About box closed"
    close_about "$CORVANTA_PID" || fail "the run did not end after the About box"
    [[ ! -s $E2E_TMP/probe-keys.log ]] || fail "a key of the run reached the window beneath"
    status=0
    wait "$CORVANTA_PID" || status=$?
    ((status == 0)) || fail "the run ended with status $status"
    CORVANTA_PID=
    ;;
  window-unseen)
    # The white probe window is there and hidden; another copy of our own setup dialog (its own
    # folder, its own lock) opens as an ordinary window during the run.
    CORVANTA_WINDIR=$E2E_TMP/other "$bin" /c >"$E2E_TMP/setup.out" 2>&1 &
    stop_at_exit $!
    wait_for 10 view_named Setup || fail "the window did not open"
    sleep 0.5
    covered HEADLESS-1 || fail "the window opened during the run shows"
    ;;
  workspace)
    swaymsg workspace 2 >/dev/null
    sleep 0.5
    covered HEADLESS-1 || fail "a workspace switch uncovered the output"
    ;;
  output-added)
    swaymsg create_output >/dev/null
    wait_for 5 sh -c 'swaymsg -t get_outputs | grep -q HEADLESS-2' || fail "sway made no second output"
    wait_for 5 dark HEADLESS-2 || fail "the added output is not covered"
    covered HEADLESS-1 || fail "the first output is no longer covered"
    ;;
  output-removed)
    swaymsg create_output >/dev/null
    wait_for 5 dark HEADLESS-2 || fail "the added output is not covered"
    swaymsg output HEADLESS-2 unplug >/dev/null ||
      { echo "SKIP: this sway cannot unplug an output"; exit 77; }
    wait_for 5 sh -c '! swaymsg -t get_outputs | grep -q HEADLESS-2' || fail "the output stayed"
    sleep 0.5
    covered HEADLESS-1 || fail "the first output is no longer covered"
    grim -o HEADLESS-1 "$E2E_TMP/a.png"
    sleep 1
    grim -o HEADLESS-1 "$E2E_TMP/b.png"
    ! cmp -s "$E2E_TMP/a.png" "$E2E_TMP/b.png" || fail "the race stopped when an output went"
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
