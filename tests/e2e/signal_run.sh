#!/usr/bin/env bash
# Stopping a running saver the way a screen-saver host does (SIGTERM), or from a terminal (SIGINT,
# SIGHUP): the program ends at once with status 0 and leaves no lock file. While it runs, a second
# copy ends at once; a lock that cannot be had is reported and the saver runs anyway.
set -euo pipefail
bin=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_TOOLS=$(dirname "$2")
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

# A stop signal at any moment of a start leaves nothing behind: no lock file, no file half
# written, no grab, no window, no process, and the next start runs. Until the program runs code
# of its own (while the loader maps the libraries) the signal's default action ends it, with the
# shell's status 143 of a process killed by SIGTERM: sound, as it holds nothing yet. Once it
# holds the stop signals (before main(), before Qt and the watcher exist) it ends cleanly, with
# status 0. The moments are where the start is seen to be, from the shell's fork on.
program=$(readlink -f "$bin")
ini=$CORVANTA_WINDIR/CONTROL.INI
first_ini=$'[Screen Saver:Corvanta]\nPWProtected=0\nPassword=\nCheckMessage=0\nMessage='
# started PID: PID runs the program (no longer the shell that starts it) and holds SIGHUP,
# SIGINT and SIGTERM (bits 0, 1 and 14): caught, or blocked in every thread (a signal to the
# process goes to any thread that lets it through). Nothing lets them through before the watcher
# takes them, so a stop signal from then on ends the run cleanly.
started() {
  [[ $(readlink "/proc/$1/exe" 2>/dev/null) == "$program" ]] || return 1
  local caught blocked thread
  caught=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  (((16#${caught:-0} & 16387) == 16387)) && return 0
  for thread in "/proc/$1/task/"*/status; do
    blocked=$(awk '/^SigBlk:/ {print $2}' "$thread" 2>/dev/null) || return 1
    (((16#${blocked:-0} & 16387) == 16387)) || return 1
  done
}
# reached MOMENT PID: true once the start of PID is at MOMENT; looks as often as it can.
reached() {
  case $1 in
    fork) return 0 ;;
    exec) [[ $(readlink "/proc/$2/exe" 2>/dev/null) == "$program" ]] ;;
    started) started "$2" ;;
    lock) [[ -e $lock ]] ;;
    settings) [[ -e $ini ]] ;;
    window) has_window Corvanta ;;
    grab) keyboard_held ;;
  esac
}
# left_nothing WHEN MARK: the state after a run that the stop signal ended at WHEN; the run's
# processes carried MARK in their environment.
left_nothing() {
  [[ ! -e $lock ]] || fail "$1: the lock file $lock was left behind"
  local temps
  temps=$(find "$CORVANTA_WINDIR" "$XDG_RUNTIME_DIR" -name '*corvanta-tmp*' 2>/dev/null)
  [[ -z $temps ]] || fail "$1: a half-written file was left behind: $temps"
  [[ ! -e $ini || "$(tr -d '\r' <"$ini")" == "$first_ini" ]] ||
    fail "$1: CONTROL.INI holds: $(cat "$ini")"
  keyboard_free || fail "$1: the keyboard stayed grabbed"
  [[ -z $(xdotool search --onlyvisible --name . 2>/dev/null) ]] || fail "$1: a window stayed"
  local left
  left=$(processes_marked "$2")
  [[ -z $left ]] || fail "$1: processes were left behind: $left"
}
for moment in fork exec started lock settings window grab; do
  rm -f "$ini"
  mark=corvanta-signal-$moment-$RANDOM
  CORVANTA_E2E_MARK=$mark "$bin" >/dev/null 2>&1 &
  early=$!
  end=$((SECONDS + 20))
  until reached "$moment" "$early"; do
    alive "$early" || fail "$moment: the program ended before the signal"
    ((SECONDS < end)) || fail "$moment: the start never got there"
  done
  # From the moment it holds them on, a start must end cleanly; before, it may or may not.
  held=1
  [[ $moment != fork && $moment != exec ]] || started "$early" || held=0
  kill -TERM "$early" 2>/dev/null || true
  status=0
  wait "$early" || status=$?
  if ((held)); then
    ((status == 0)) || fail "SIGTERM at $moment, once started: exit status $status"
  else
    ((status == 0 || status == 143)) || fail "SIGTERM at $moment: exit status $status"
  fi
  left_nothing "SIGTERM at $moment" "$mark"
done
# The next start runs as the first did.
start_saver "$bin"
wait_for 10 keyboard_held || fail "the start after the signals took no keyboard"
stop_with TERM "$lock"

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
