#!/usr/bin/env bash
# Idle start without a screen-saver daemon: the X server's own idle timer (xset s) and xss-lock,
# which starts `corvanta` as a normal full-screen saver once the timer fires. A key ends the run
# through the About box; the next idle time starts the saver again.
set -euo pipefail
bin=$1
xprobe=$(dirname "$2")/corvanta-xprobe
# shellcheck source=hosts-lib.sh
source "$(dirname "$0")/hosts-lib.sh"
need_programs xss-lock xset dbus-daemon
e2e_setup 1280x720x24

# xss-lock sets the locked hint of its logind session and aborts when it has none.
start_system_bus
start_logind_standin

xss-lock -- "$bin" >"$E2E_TMP/xss-lock.out" 2>"$E2E_TMP/xss-lock.err" &
xss_pid=$!
stop_at_exit "$xss_pid"
# xss-lock asks for its session once it watches the X server: only then start the idle timer, so
# that it cannot fire unseen. Xvfb runs with -noreset, so the timeout holds however many clients
# come and go.
wait_for 10 logind_saw GetSessionByPID \
  || fail "xss-lock did not start: $(cat "$E2E_TMP/xss-lock.err")"
xset s 2 0
xset s reset

# The saver that xss-lock started: its pid, once its window is up.
saver_pid() { pgrep -P "$xss_pid" -x "$(basename "$bin" | cut -c1-15)"; }

idle_start() {
  local round=$1
  local window=
  wait_for 20 found window Corvanta || fail "round $round: no saver window after the idle time"
  local pid
  pid=$(saver_pid) || fail "round $round: the saver window is not from the saver xss-lock started"
  read -r w h < <(window_size "$window")
  [[ "$w $h" == "1280 720" ]] || fail "round $round: saver window is $w x $h, not full screen"
  logind_saw "SetLockedHint 1" || fail "round $round: xss-lock did not see its saver start"

  # The key goes to the saver once it holds the keyboard.
  wait_for 10 "$xprobe" grab || fail "round $round: the saver did not take the keyboard"
  xdotool key shift
  wait_for 5 has_window About || fail "round $round: no About box after a key"
  xdotool key Escape
  wait_for 15 not_alive "$pid" || fail "round $round: the saver did not end after its About box"
  wait_for 5 logind_saw "SetLockedHint 0" || fail "round $round: xss-lock did not see the end"
  alive "$xss_pid" || fail "round $round: xss-lock ended: $(cat "$E2E_TMP/xss-lock.err")"
}

idle_start 1
: >"$LOGIND_LOG"
idle_start 2

! grep -q "Assertion" "$E2E_TMP/xss-lock.err" || fail "xss-lock: $(cat "$E2E_TMP/xss-lock.err")"
echo "1 passed, 0 failed"
