#!/usr/bin/env bash
# How a run on Wayland ends by SIGTERM, and what another program's older overlay surface does to a
# protected run, in a private headless compositor: one row of the table below a run. (The ends by
# a key and by the password are desktop_run.sh's rows about and protected.)
#   wayland_end_run.sh CORVANTA SHOT-TOOL ROW [COMPOSITOR]   COMPOSITOR: sway (the default), labwc
# Each row ends a run and reads what the program said on standard error: nothing at all, so no
# protocol error and no warning of Qt's. Skipped (status 77) where the compositor, grim or root is
# missing, or for a row that needs what the compositor does not offer.
#   term             SIGTERM ends an ordinary run with status 0
#   term-locked      SIGTERM ends a run that holds the session lock with status 0, and the session
#                    stays locked; a second copy takes the lock over, and its password ends it
#   overlay-before   a protected run while another program's surface of the overlay layer, made
#                    before it, is there: under the session lock it is hidden and gets no key, and
#                    shows again after the password; under the input inhibitor (sway 1.7) it stays
#                    above the cover while it lives, and the key typed goes to the saver
#   overlay-before-keys  the same with a surface that asks for the keyboard: under the input
#                    inhibitor (sway 1.7) it keeps the keyboard too, and gets the key typed
set -euo pipefail
bin=$(realpath "$1")
shot=$(realpath "$2")
row=$3
compositor=${4:-sway}
tools=$(dirname "$shot")
wlinput=$tools/corvanta-wlinput
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"
[[ " term term-locked overlay-before overlay-before-keys " == *" $row "* ]] || fail "no row $row"
[[ $compositor == sway || $compositor == labwc ]] || fail "no compositor $compositor"
command -v "$compositor" >/dev/null || { echo "SKIP: no $compositor"; exit 77; }
command -v grim >/dev/null || { echo "SKIP: no grim"; exit 77; }
if [[ -z ${CORVANTA_END_NS:-} ]]; then
  [[ $(id -u) -eq 0 ]] || { echo "SKIP: private namespaces need root"; exit 77; }
  exec env CORVANTA_END_NS=1 CORVANTA_SWAY_NS=1 unshare --mount --net --propagation private \
    bash "$0" "$@"
fi

# shellcheck source=desktops/labwc.sh
source "$(dirname "$0")/desktops/labwc.sh"

if [[ $compositor == sway ]]; then start_sway 1; else start_labwc; fi
start_input "$wlinput"
mkdir -p "$CORVANTA_WINDIR"
# The program runs as root, the compositor as nobody: with a runtime folder of its own (Qt warns
# of one that another user owns), and the compositor's socket by its full path.
saver_runtime=$E2E_TMP/saver-runtime
mkdir -m 700 "$saver_runtime"
run_saver() {
  start_corvanta env XDG_RUNTIME_DIR="$saver_runtime" WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" "$bin"
}
mean() {
  grim -o HEADLESS-1 "$E2E_TMP/shot.png" 2>/dev/null || return 1
  "$shot" --mean "$E2E_TMP/shot.png"
}
covered() { awk -v m="$(mean)" 'BEGIN { exit !(m > 0 && m < 0.05) }'; }
about_shown() { awk -v m="$(mean)" 'BEGIN { exit !(m > 0.08) }'; }
prompt_shown() { awk -v m="$(mean)" 'BEGIN { exit !(m > 0.015) }'; }
# A key until the run PID ends: a new virtual keyboard's first key can come with its focus, as a
# key already down, which no client sees pressed.
close_about() {
  local _
  for _ in 1 2 3; do
    input key s
    wait_for 3 not_alive "$1" && return 0
  done
  return 1
}
# ended_quietly PID: the run ended with status 0 and said nothing on standard error.
ended_quietly() {
  local status=0
  wait "$1" || status=$?
  CORVANTA_PID=
  ((status == 0)) || fail "the run ended with status $status: $(cat "$E2E_TMP/corvanta.err")"
  # sway 1.7 says a keyboard left twice when a virtual keyboard of the test goes away (a real
  # keyboard stays); Qt warns of the second.
  sed -i '/^qt\.qpa\.wayland: Ignoring unexpected wl_keyboard\.leave event\. /d' "$E2E_TMP/corvanta.err"
  [[ ! -s $E2E_TMP/corvanta.err ]] || fail "the run said on standard error: $(cat "$E2E_TMP/corvanta.err")"
}
session_lock() {
  case $compositor in
    sway) swaymsg -t get_version | grep -q '"minor": \(9\|[1-9][0-9]\)' ;;
    labwc) true ;;
  esac
}

case $row in
  term)
    run_saver
    wait_for 10 covered || fail "the output is not covered: $(cat "$E2E_TMP/corvanta.err")"
    kill -TERM "$CORVANTA_PID"
    ended_quietly "$CORVANTA_PID"
    ;;
  term-locked)
    session_lock || { echo "SKIP: this $compositor has no session lock"; exit 77; }
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    # Without a saver the binding fires: the checks below mean something. (labwc tells of no
    # binding as its key is handled: there the lock shows by the second copy alone.)
    bindings=false
    if [[ $compositor == sway ]]; then
      bindings=true
      # A binding that fires switches sway to its mode "fired", which its IPC tells once the key
      # is handled.
      input key Ctrl+Alt+b
      [[ $(binding_mode) == fired ]] || fail "the compositor's key binding never fires"
      swaymsg mode default >/dev/null
    fi
    run_saver
    wait_for 10 covered || fail "the output is not covered: $(cat "$E2E_TMP/corvanta.err")"
    kill -TERM "$CORVANTA_PID"
    ended_quietly "$CORVANTA_PID"
    # Still locked: no binding fires.
    if $bindings; then
      input key Ctrl+Alt+b
      [[ $(binding_mode) != fired ]] || fail "a key binding fired after SIGTERM: the session is open"
    fi
    run_saver
    wait_for 10 covered || fail "a second copy did not take the lock over: $(cat "$E2E_TMP/corvanta.err")"
    input key space
    wait_for 5 prompt_shown || fail "no unlock prompt in the second copy"
    input type sail4fun
    wait_for 15 about_shown || fail "no About box after the password in the second copy"
    close_about "$CORVANTA_PID" || fail "the password did not end the second copy's run"
    ended_quietly "$CORVANTA_PID"
    if $bindings; then
      input key Ctrl+Alt+b
      [[ $(binding_mode) == fired ]] || fail "the session is still locked after the password"
    fi
    ;;
  overlay-before | overlay-before-keys)
    # Another program's surface on the overlay layer, made before the run: white over the output
    # but for a strip of 20 rows at its bottom (tools/wlprobe.cpp), which shows the cover once it
    # is there; in the second row it asks for the keyboard, as a screen locker's cover does.
    intruder_log=$E2E_TMP/intruder.log
    if [[ $row == overlay-before-keys ]]; then
      "$tools/corvanta-wlprobe" --overlay-keyboard intruder "$intruder_log" &
    else
      "$tools/corvanta-wlprobe" --overlay intruder "$intruder_log" &
    fi
    intruder=$!
    stop_at_exit "$intruder"
    area_mean() {
      grim -g "$1" "$E2E_TMP/area.png" 2>/dev/null || return 1
      "$shot" --mean "$E2E_TMP/area.png"
    }
    intruder_shows() { awk -v m="$(area_mean '0,0 1280x700')" 'BEGIN { exit !(m > 0.9) }'; }
    strip_covered() { awk -v m="$(area_mean '0,700 1280x20')" 'BEGIN { exit !(m < 0.05) }'; }
    intruder_got_keys() { grep -q '^key' "$intruder_log"; }
    wait_for 10 grep -qx shown "$intruder_log" || fail "no surface on the overlay layer"
    wait_for 10 intruder_shows || fail "the overlay surface does not show"
    locked=false
    session_lock && locked=true
    # sway 1.7 shows its grey there before the run.
    $locked || ! strip_covered || fail "the strip beneath the overlay surface is black before the run"
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    run_saver
    if $locked; then
      # The compositor shows the lock's surfaces alone (black but for the race), and gives them
      # every key.
      wait_for 10 covered || fail "the output is not covered, or the overlay surface shows over the lock: $(cat "$E2E_TMP/corvanta.err")"
      input key space
      wait_for 5 prompt_shown || fail "no unlock prompt after a key"
    else
      wait_for 10 strip_covered || fail "the output is not covered: $(cat "$E2E_TMP/corvanta.err")"
      input key space
      # What the input inhibitor of sway 1.7 cannot hold: the surface that was there first stays
      # above the cover, which sway draws beneath it, and hides the race and the prompt while it
      # lives; one that asks for the keyboard keeps it too, and gets the keys typed.
      intruder_shows || fail "the overlay surface made before the run no longer shows"
      alive "$CORVANTA_PID" || fail "the protected run ended: $(cat "$E2E_TMP/corvanta.err")"
      if [[ $row == overlay-before-keys ]]; then
        wait_for 5 intruder_got_keys || fail "the overlay surface that asked for the keyboard got no key"
      else
        ! intruder_got_keys || fail "a key of the run reached the overlay surface"
      fi
      kill "$intruder"
      wait "$intruder" 2>/dev/null || true
      # Once it went, the cover has the keyboard; the key of the first row woke the saver.
      [[ $row == overlay-before ]] || input key space
      wait_for 5 prompt_shown || fail "no unlock prompt after a key, once the overlay surface went"
    fi
    input type sail4fun
    wait_for 15 about_shown || fail "no About box after the password"
    close_about "$CORVANTA_PID" || fail "the run did not end after the About box"
    ended_quietly "$CORVANTA_PID"
    if $locked; then
      ! intruder_got_keys || fail "a key of the run reached the overlay surface"
      # Hidden, not gone: it shows again once the lock has ended.
      wait_for 5 intruder_shows || fail "the overlay surface did not show again"
    fi
    ;;
esac
echo "1 passed, 0 failed"
