#!/usr/bin/env bash
# The saver on one desktop, a Wayland compositor run headless in private namespaces: one row of
# the table below a run.
#   desktop_run.sh CORVANTA SHOT-TOOL ROW DESKTOP   DESKTOP: a file desktops/DESKTOP.sh
# Skipped (status 77) where root or a command the desktop needs is missing, or where the desktop
# says a row does not fit it.
#   cover      a run covers the whole output black, and the window of another program beneath,
#              started before the run, does not show
#   about      a key brings the About box, a key ends the run with status 0, and the run said
#              nothing on standard error
#   unseen     the keys of a run reach no window of another program, and the compositor's own key
#              binding does not fire during it, or fires where the desktop says an ordinary run
#              cannot hold it (where the test can see one fire)
#   protected  a password-protected run: where the desktop locks, a key brings the prompt, Super+2
#              types nothing, the password brings the About box, a key ends the run with status 0,
#              quietly, and the compositor's binding stays silent meanwhile; where it cannot lock,
#              the run is refused: status 1, one sentence on standard error, and the window
#              beneath keeps the screen and the keys
#
# A desktop: desktops/DESKTOP.sh, sourced before anything starts. It sets and defines:
#   DESKTOP_NEEDS=(COMMAND...)  the commands it needs; the row is skipped where one is missing.
#   desktop_start               starts the compositor and what the test drives it with, and
#                               returns once they are up. It runs as root in private mount and
#                               network namespaces, after headless_prepare (sway-lib.sh): a
#                               private /tmp (with /tmp/.X11-unix), E2E_TMP, XDG_RUNTIME_DIR
#                               (owned by COMPOSITOR_USER, nobody), the loopback up, no DISPLAY.
#                               It starts the compositor as COMPOSITOR_USER
#                               (as_compositor_user) with one output of 1280 x 720, sets
#                               COMPOSITOR_PID (ended with SIGTERM and waited for when the test
#                               ends), ends anything else it starts with the test (stop_at_exit
#                               PID, or a command in E2E_AT_EXIT), and exports what a client of
#                               the session finds it by: WAYLAND_DISPLAY (a name in
#                               XDG_RUNTIME_DIR, or a full path) and, with an Xwayland, DISPLAY
#                               (and XAUTHORITY where it needs one). The saver runs as root with
#                               that environment and a runtime folder of its own. It sets
#                               DESKTOP_PROTECTED: "locked" where a protected run locks the
#                               session, "refused" where the program refuses one, and
#                               DESKTOP_RUN_BINDINGS where it is not "silent". A row that
#                               does not fit the desktop (the frame's $row) ends it here:
#                               echo "SKIP: why"; exit 77.
#   desktop_shot FILE           a PNG of the whole output (1280 x 720) in FILE; status 1 when
#                               none could be taken (it is then taken again).
#   desktop_key NAME            presses and lets go one key, and returns once the compositor has
#                               handled it. NAME: a letter, space, Return, BackSpace, Super+2,
#                               or DESKTOP_BINDING.
#   desktop_type TEXT           types TEXT (lower-case letters and digits) as desktop_key does.
#   desktop_probe LOG           starts a white window of another program, 300 x 200 or larger,
#                               that writes a line starting "key" to LOG for each key pressed
#                               while it has the keyboard focus, and returns once it is on the
#                               output and has the focus (a key sent now reaches it). The
#                               program's pid goes to stop_at_exit.
#   DESKTOP_BINDING=NAME        a key bound by the compositor's configuration, of desktop_start,
#                               whose firing the test can see; empty where there is none.
#   desktop_binding_fired       true when DESKTOP_BINDING fired since the last call, which it
#                               forgets; by then it has seen every key that desktop_key sent.
#   DESKTOP_RUN_BINDINGS        "silent" (the default) where an ordinary, unprotected run keeps
#                               the compositor's bindings from firing, "fire" where it cannot
#                               (no input inhibitor: the cover's keyboard focus holds no
#                               binding); a protected run that locks always keeps them silent.
# Defaults, for a compositor that offers the virtual keyboard (tools/wlinput.cpp, started by
# desktop_start with `start_input "$E2E_TOOLS/corvanta-wlinput"`) and screenshots by grim, and a
# native window of tools/wlprobe.cpp: desktop_shot, desktop_key, desktop_type, desktop_probe, and
# no binding. A desktop reached through Xwayland defines its own: a shot of the X screen (the
# screenshot tool CORVANTA_SHOT with DISPLAY set), keys by XTEST (xdotool), and
# tools/xprobe.cpp's window (PROBE_LOG).
set -euo pipefail
bin=$(realpath "$1")
shot=$(realpath "$2")
row=$3
desktop=$4
tools=$(dirname "$shot")
here=$(cd "$(dirname "$0")" && pwd)
export E2E_TOOLS=$tools CORVANTA_SHOT=$shot
# shellcheck source=sway-lib.sh
source "$here/sway-lib.sh"
[[ " cover about unseen protected " == *" $row "* ]] || fail "no row $row"
[[ -f $here/desktops/$desktop.sh ]] || fail "no desktop $desktop"

desktop_shot() { grim -o HEADLESS-1 "$1" 2>/dev/null; }
desktop_key() { input key "$1"; }
desktop_type() { input type "$1"; }
desktop_probe() {
  "$E2E_TOOLS/corvanta-wlprobe" probe "$1" &
  stop_at_exit $!
  probe_focused() { [[ $(grep -E '^(enter|leave)$' "$1" | tail -n 1) == enter ]]; }
  wait_for 10 probe_focused "$1" || fail "the probe window never gets the keyboard"
}
DESKTOP_BINDING=
desktop_binding_fired() { return 1; }
DESKTOP_RUN_BINDINGS=silent
DESKTOP_NEEDS=()
DESKTOP_PROTECTED=
# shellcheck source=desktops/sway.sh
source "$here/desktops/$desktop.sh"

for need in "${DESKTOP_NEEDS[@]}"; do
  command -v "$need" >/dev/null || { echo "SKIP: no $need"; exit 77; }
done
if [[ -z ${CORVANTA_DESKTOP_NS:-} ]]; then
  [[ $(id -u) -eq 0 ]] || { echo "SKIP: private namespaces need root"; exit 77; }
  exec env CORVANTA_DESKTOP_NS=1 CORVANTA_SWAY_NS=1 unshare --mount --net --propagation private \
    bash "$0" "$@"
fi

headless_prepare
desktop_start
[[ -n ${COMPOSITOR_PID:-} ]] || fail "desktop $desktop set no COMPOSITOR_PID"
[[ $DESKTOP_PROTECTED == locked || $DESKTOP_PROTECTED == refused ]] ||
  fail "desktop $desktop says neither locked nor refused"
[[ $DESKTOP_RUN_BINDINGS == silent || $DESKTOP_RUN_BINDINGS == fire ]] ||
  fail "desktop $desktop says its bindings neither stay silent nor fire"
if [[ -n ${WAYLAND_DISPLAY:-} && $WAYLAND_DISPLAY != /* ]]; then
  export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY
fi
mkdir -p "$CORVANTA_WINDIR"
# The program runs as root, the compositor as nobody: with a runtime folder of its own (Qt warns
# of one that another user owns).
saver_runtime=$E2E_TMP/saver-runtime
mkdir -m 700 "$saver_runtime"
run_saver() { start_corvanta env XDG_RUNTIME_DIR="$saver_runtime" "$bin"; }

# ---- What the output shows -------------------------------------------------------------------
picture=$E2E_TMP/shot.png
take_shot() { desktop_shot "$picture"; }
count_of() { "$shot" --count "$1" "$picture"; }
# covered: nine tenths of the output are black (the race's sea; its craft are the rest), and
# less of it than a hundredth is white (the craft have some; the probe window is far larger).
covered() {
  take_shot || return 1
  (($(count_of 000000) >= 1280 * 720 * 9 / 10 && $(count_of ffffff) < 1280 * 720 / 100))
}
# probe_shown: the white of the probe window shows: most of its 300 x 200.
probe_shown() { take_shot && (($(count_of ffffff) >= 300 * 200 * 9 / 10)); }
boxes() { take_shot && "$shot" --boxes "$picture" | sort -u; }
# The About box's face is light cyan, the unlock prompt's grey.
about_shown() { boxes | grep -q ' c0ffff$'; }
prompt_shown() { boxes | grep -q ' efefef$'; }
about_shown_or_ended() { not_alive "$CORVANTA_PID" || about_shown; }

# ---- The run ---------------------------------------------------------------------------------
run_covers() {
  wait_for 10 covered || {
    cp "$picture" "${CORVANTA_SHOT_DIR:-$E2E_TMP}/$desktop-$row-uncovered.png" 2>/dev/null || true
    fail "the output is not covered: $(cat "$E2E_TMP/corvanta.err")"
  }
}
# close_about: a key closes the About box, and the run ends.
close_about() {
  desktop_key s
  wait_for 10 not_alive "$CORVANTA_PID" || fail "the run did not end after its About box"
}
# ended_with STATUS: the run ended with STATUS; ended_quietly: with 0, and said nothing on
# standard error.
ended_with() {
  local status=0
  wait "$CORVANTA_PID" || status=$?
  CORVANTA_PID=
  ((status == $1)) || fail "the run ended with status $status: $(cat "$E2E_TMP/corvanta.err")"
}
ended_quietly() {
  ended_with 0
  # sway 1.7 says a keyboard left twice when a virtual keyboard of the test goes away (a real
  # keyboard stays); Qt warns of the second.
  sed -i '/^qt\.qpa\.wayland: Ignoring unexpected wl_keyboard\.leave event\. /d' "$E2E_TMP/corvanta.err"
  [[ ! -s $E2E_TMP/corvanta.err ]] || fail "the run said on standard error: $(cat "$E2E_TMP/corvanta.err")"
}

# The probe window, with the keyboard; keys_seen counts the keys it got.
probe_log=$E2E_TMP/probe.log
: >"$probe_log"
keys_seen() { grep -c '^key' "$probe_log" || true; }
more_keys_than() { (($(keys_seen) > $1)); }
desktop_probe "$probe_log"
desktop_key a
wait_for 10 more_keys_than 0 || fail "the probe window gets no keys"
wait_for 10 probe_shown || fail "the probe window does not show"
# keys_only_after BEFORE: once the run has ended, a key reaches the probe again, and it is the
# first since BEFORE: a compositor gives a client its keys in order, so any key of the run that
# reached the probe came before it.
keys_only_after() {
  desktop_key a
  wait_for 10 more_keys_than "$1" || fail "the probe window gets no keys after the run"
  (($(keys_seen) == $1 + 1)) || fail "$(($(keys_seen) - $1 - 1)) key(s) of the run reached the window beneath"
}
# Without a saver the binding fires: a check that it stays silent means something.
binding_fires() {
  [[ -n $DESKTOP_BINDING ]] || return 0
  desktop_binding_fired || true
  desktop_key "$DESKTOP_BINDING"
  desktop_binding_fired || fail "the compositor's key binding never fires"
}
binding_silent() {
  [[ -z $DESKTOP_BINDING ]] || ! desktop_binding_fired || fail "a key binding of the compositor fired during the run"
}

case $row in
  cover)
    run_saver
    run_covers
    alive "$CORVANTA_PID" || fail "the run ended: $(cat "$E2E_TMP/corvanta.err")"
    ;;
  about)
    run_saver
    run_covers
    desktop_key l
    wait_for 10 about_shown || fail "no About box after a key"
    close_about
    ended_quietly
    ;;
  unseen)
    binding_fires
    before=$(keys_seen)
    run_saver
    run_covers
    if [[ -n $DESKTOP_BINDING ]]; then
      # The binding's keys are the run's: the first wakes it, the About box shows, and a next one
      # may close it: the run ends. Whether the compositor ran its binding as well is the
      # desktop's word, checked.
      desktop_key "$DESKTOP_BINDING"
      if [[ $DESKTOP_RUN_BINDINGS == fire ]]; then
        desktop_binding_fired || fail "the compositor's key binding did not fire during an ordinary run"
      else
        binding_silent
      fi
      wait_for 10 about_shown_or_ended || fail "no About box after a key"
      if alive "$CORVANTA_PID"; then close_about; fi
    else
      desktop_key l
      wait_for 10 about_shown || fail "no About box after a key"
      close_about
    fi
    ended_with 0
    keys_only_after "$before"
    ;;
  protected)
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    if [[ $DESKTOP_PROTECTED == refused ]]; then
      before=$(keys_seen)
      run_saver
      wait_for 20 not_alive "$CORVANTA_PID" || fail "the protected run was not refused"
      ended_with 1
      [[ $(wc -l <"$E2E_TMP/corvanta.err") == 1 && $(cat "$E2E_TMP/corvanta.err") == *. ]] ||
        fail "the refusal is not one sentence: $(cat "$E2E_TMP/corvanta.err")"
      probe_shown || fail "the probe window does not show after the refusal"
      keys_only_after "$before"
    else
      binding_fires
      run_saver
      run_covers
      desktop_key "${DESKTOP_BINDING:-space}"
      wait_for 10 prompt_shown || fail "no unlock prompt after a key"
      binding_silent
      # Were Super+2 typed, the password would be one character too long, and wrong at its 8th.
      desktop_key BackSpace
      desktop_key Super+2
      desktop_type sail4fun
      wait_for "$PASSWORD_WAIT" about_shown || fail "no About box after the password"
      binding_silent
      close_about
      ended_quietly
    fi
    ;;
esac
echo "1 passed, 0 failed"
