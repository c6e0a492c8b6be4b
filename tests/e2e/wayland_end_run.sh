#!/usr/bin/env bash
# How a run on Wayland ends, in a private headless compositor: one row of the table below a run.
#   wayland_end_run.sh CORVANTA SHOT-TOOL ROW [COMPOSITOR]   COMPOSITOR: sway (the default), labwc
# Each row ends a run and reads what the program said on standard error: nothing at all, so no
# protocol error and no warning of Qt's. Skipped (status 77) where the compositor, grim or root is
# missing, or for a row that needs what the compositor does not offer.
#   quiet            an ordinary run: a key, the About box, a key, the end with status 0
#   quiet-protected  a protected run: a key, the prompt, Super+2 (which types nothing), the
#                    password, the About box, the end
#   term             SIGTERM ends an ordinary run with status 0
#   term-locked      SIGTERM ends a run that holds the session lock with status 0, and the session
#                    stays locked; a second copy takes the lock over, and its password ends it
set -euo pipefail
bin=$(realpath "$1")
shot=$(realpath "$2")
row=$3
compositor=${4:-sway}
tools=$(dirname "$shot")
wlinput=$tools/corvanta-wlinput
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"
[[ " quiet quiet-protected term term-locked " == *" $row "* ]] || fail "no row $row"
[[ $compositor == sway || $compositor == labwc ]] || fail "no compositor $compositor"
command -v "$compositor" >/dev/null || { echo "SKIP: no $compositor"; exit 77; }
command -v grim >/dev/null || { echo "SKIP: no grim"; exit 77; }
if [[ -z ${CORVANTA_END_NS:-} ]]; then
  [[ $(id -u) -eq 0 ]] || { echo "SKIP: private namespaces need root"; exit 77; }
  exec env CORVANTA_END_NS=1 CORVANTA_SWAY_NS=1 unshare --mount --net --propagation private \
    bash "$0" "$@"
fi

# start_labwc: a headless labwc with one output of 1280 x 720 and a key binding (Ctrl+Alt+b) that
# makes the file $XDG_RUNTIME_DIR/binding-fired, as start_sway does for sway.
start_labwc() {
  E2E_TMP=$(mktemp -d)
  chmod 711 "$E2E_TMP"
  trap 'labwc_teardown' EXIT
  ip link set lo up 2>/dev/null || true
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix 2>/dev/null || true
  export XDG_RUNTIME_DIR=$E2E_TMP/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR" "$E2E_TMP/labwc"
  chown nobody "$XDG_RUNTIME_DIR"
  cat >"$E2E_TMP/labwc/rc.xml" <<EOF
<?xml version="1.0"?>
<labwc_config>
  <keyboard>
    <keybind key="C-A-b"><action name="Execute" command="touch $XDG_RUNTIME_DIR/binding-fired"/></keybind>
  </keyboard>
</labwc_config>
EOF
  runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$E2E_TMP" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    labwc -C "$E2E_TMP/labwc" >"$E2E_TMP/labwc.log" 2>&1 &
  LABWC_PID=$!
  local n=0
  until compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" >/dev/null &&
        WAYLAND_DISPLAY=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] | head -n 1) grim -o HEADLESS-1 - >/dev/null 2>&1; do
    sleep 0.1
    n=$((n + 1))
    if ((n > 100)) || ! kill -0 "$LABWC_PID" 2>/dev/null; then
      echo "FAIL: labwc did not start: $(tail -n 5 "$E2E_TMP/labwc.log")" >&2
      exit 1
    fi
  done
  WAYLAND_DISPLAY=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] | head -n 1)
  export WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland
  unset DISPLAY
  export CORVANTA_WINDIR=$E2E_TMP/windir
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
}
labwc_teardown() {
  if [[ -n ${CORVANTA_PID:-} ]]; then kill -9 "$CORVANTA_PID" 2>/dev/null || true; fi
  stop_started
  if [[ -n ${LABWC_PID:-} ]]; then kill "$LABWC_PID" 2>/dev/null && wait "$LABWC_PID" 2>/dev/null || true; fi
  rm -rf "$E2E_TMP"
  return 0
}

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
  quiet | term)
    run_saver
    wait_for 10 covered || fail "the output is not covered: $(cat "$E2E_TMP/corvanta.err")"
    if [[ $row == term ]]; then
      kill -TERM "$CORVANTA_PID"
    else
      input key l
      wait_for 5 about_shown || fail "no About box after a key"
      close_about "$CORVANTA_PID" || fail "the run did not end after the About box"
    fi
    ended_quietly "$CORVANTA_PID"
    ;;
  quiet-protected)
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    run_saver
    wait_for 10 covered || fail "the output is not covered: $(cat "$E2E_TMP/corvanta.err")"
    input key space
    wait_for 5 prompt_shown || fail "no unlock prompt after a key"
    # Were Super+2 typed, the password would be one character too long, and wrong at its 8th.
    input key Super+2
    input type sail4fun
    wait_for 15 about_shown || fail "no About box after Super+2 and the password"
    close_about "$CORVANTA_PID" || fail "the run did not end after the About box"
    ended_quietly "$CORVANTA_PID"
    ;;
  term-locked)
    session_lock || { echo "SKIP: this $compositor has no session lock"; exit 77; }
    "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    # Without a saver the binding fires: the checks below mean something. (labwc's binding does
    # not fire for the test's virtual keyboard: there the lock shows by the second copy alone.)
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
esac
echo "1 passed, 0 failed"
