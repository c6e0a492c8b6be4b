#!/usr/bin/env bash
# A run and its X server stopped together, as at the end of a session: the saver ends with status
# 0 (when its signal came first) or 1 (when the end of its connection did), never by a signal of
# its own (SIGPIPE from a write to the server's closed socket, SIGSEGV in its teardown) nor with a
# sanitizer's report, and it never hangs. Which end comes first, and where the saver is in its
# teardown as the server goes, is the machine's choice: each order is tried many times in one run.
#   server_end_run.sh CORVANTA SHOT-TOOL
set -euo pipefail
bin=$1
E2E_TOOLS=$(dirname "$2")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_setup 1280x720x24
first=1
for order in server-first together; do
  for run in $(seq 10); do
    if ((!first)); then
      start_xvfb 1280x720x24 || fail "no X server"
      trap 'e2e_teardown' EXIT
    fi
    first=0
    # Every other run is password-protected: its teardown gives back a grab too.
    if ((run % 2)); then
      "$E2E_TOOLS/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
    else
      rm -f "$CORVANTA_WINDIR/CONTROL.INI"
    fi
    start_corvanta "$bin"
    wait_for 10 saver_ready || fail "$order, run $run: the saver did not start"
    # The saver may have ended already on the end of its connection.
    if [[ $order == server-first ]]; then
      kill -TERM "$XVFB_PID"
      kill -TERM "$CORVANTA_PID" 2>/dev/null || true
    else
      kill -TERM "$XVFB_PID" "$CORVANTA_PID"
    fi
    wait_for 10 not_alive "$CORVANTA_PID" || fail "$order, run $run: the saver did not end"
    status=0
    wait "$CORVANTA_PID" || status=$?
    CORVANTA_PID=
    ((status == 0 || status == 1)) ||
      fail "$order, run $run: exit status $status: $(tail -n 3 "$E2E_TMP/corvanta.err")"
    # A sanitizer's report ends the program with status 1 as well.
    ! grep -q 'Sanitizer\|runtime error:' "$E2E_TMP/corvanta.err" ||
      fail "$order, run $run: $(grep -m 3 'Sanitizer\|runtime error:' "$E2E_TMP/corvanta.err")"
    stop_xvfb
  done
done
echo "1 passed, 0 failed"
