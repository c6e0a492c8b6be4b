#!/usr/bin/env bash
# Stopping a running saver the way a screen-saver host does (SIGTERM), or from a terminal (SIGINT,
# SIGHUP): the program ends at once with status 0 and leaves no lock file. While it runs, a second
# copy ends at once; a lock that cannot be had is reported and the saver runs anyway.
set -euo pipefail
bin=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup 1280x720x24

# stop_with SIGNAL LOCKFILE: the running saver ends on SIGNAL with status 0, its lock file gone.
stop_with() {
  local signal=$1 lockfile=$2
  kill "-$signal" "$CORVANTA_PID"
  wait_for 10 not_alive "$CORVANTA_PID" || fail "SIG$signal did not end the saver"
  local status=0
  wait "$CORVANTA_PID" || status=$?
  CORVANTA_PID=
  ((status == 0)) || fail "SIG$signal: exit status $status"
  [[ ! -e $lockfile ]] || fail "SIG$signal: the lock file $lockfile was left behind"
  wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Corvanta\$'" \
    || fail "SIG$signal: the saver window stayed"
}

start_saver() {
  start_corvanta "$@"
  wait_for 10 has_window Corvanta || fail "no saver window ($*)"
}

# SIGTERM, with the lock in the runtime folder; a second copy meanwhile ends at once.
lock=$XDG_RUNTIME_DIR/corvanta.lock
start_saver "$bin"
[[ -e $lock ]] || fail "no lock file at $lock"
first=$CORVANTA_PID
second_status=0
timeout 10 "$bin" || second_status=$?
((second_status == 0)) || fail "the second copy ended with status $second_status"
alive "$first" || fail "the second copy ended the first"
stop_with TERM "$lock"

start_saver "$bin"
stop_with INT "$lock"

# A stop signal in the first moments of a start, as soon as the program holds the stop signals
# (before main(), before Qt and the watcher exist), ends it cleanly too: status 0, never the
# shell's 143 of a process killed by SIGTERM. (Before that, the loader is still mapping the
# libraries: nothing of the program runs yet.)
# held PID: SIGHUP, SIGINT and SIGTERM (bits 0, 1 and 14) are blocked, or already caught.
held() {
  local blocked caught
  blocked=$(awk '/^SigBlk:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  caught=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  (((16#${blocked:-0} & 16387) == 16387 || (16#${caught:-0} & 16387) == 16387))
}
for _ in 1 2 3 4 5 6 7 8; do
  "$bin" >/dev/null 2>&1 &
  early=$!
  end=$((SECONDS + 5))
  until held "$early"; do ((SECONDS < end)) || fail "the program never held the stop signals"; done
  kill -TERM "$early" 2>/dev/null || true
  status=0
  wait "$early" || status=$?
  ((status == 0)) || fail "SIGTERM right after the start: exit status $status"
done

# Without a runtime folder the lock lives in the settings folder's own run folder.
lock=$CORVANTA_WINDIR/run/corvanta.lock
start_saver env -u XDG_RUNTIME_DIR "$bin"
[[ -e $lock ]] || fail "no lock file at $lock"
stop_with HUP "$lock"

# A run folder anyone may write into is not used: the saver says so and runs all the same.
chmod 777 "$CORVANTA_WINDIR/run"
start_saver env -u XDG_RUNTIME_DIR "$bin"
grep -q "single-instance lock.*writable by group or others" "$E2E_TMP/corvanta.err" \
  || fail "no word of the lock on standard error: $(cat "$E2E_TMP/corvanta.err")"
stop_with TERM "$lock"
echo "1 passed, 0 failed"
