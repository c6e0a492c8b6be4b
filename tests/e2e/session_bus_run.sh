#!/usr/bin/env bash
# session_bus_run.sh CORVANTA CORVANTA-SHOT ROW: a saver run with no D-Bus address, as a bare X
# session gives one (xss-lock started from ~/.xsession, say). D-Bus would start a bus for it
# (dbus-launch and a dbus-daemon) that outlives the run. The run goes from its start through a
# key and the About box to its end, as a subreaper's child (reaper.py), so that whatever it
# leaves behind is seen. The rows:
#   none         no bus and no XDG_RUNTIME_DIR: nothing outlives the run, nothing is written in
#                ~/.dbus, and standard error stays empty
#   runtime-bus  the session's bus at $XDG_RUNTIME_DIR/bus: the run is on that bus, and
#                nothing outlives it
set -euo pipefail
bin=$1
row=${3:?usage: session_bus_run.sh CORVANTA CORVANTA-SHOT ROW}
here=$(cd "$(dirname "$0")" && pwd)
tools=$(dirname "$2")
# shellcheck source=lib.sh
source "$here/lib.sh"
e2e_setup 1280x720x24
export HOME=$E2E_TMP/home
mkdir -p "$HOME"

# The connections on the bus at $1 that belong to process $2.
connections_of() {
  local bus=$1 pid=$2 name
  for name in $(dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus \
                  /org/freedesktop/DBus org.freedesktop.DBus.ListNames | grep -o '":[0-9.]*"' |
                  tr -d '"'); do
    dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
      grep -q "uint32 $pid\$" && echo "$name"
  done
  return 0
}
on_bus() { [[ -n $(connections_of "$@") ]]; }

unset=(-u DBUS_SESSION_BUS_ADDRESS)
case $row in
  none) unset+=(-u XDG_RUNTIME_DIR) ;;
  runtime-bus)
    bus=unix:path=$XDG_RUNTIME_DIR/bus
    dbus-daemon --session --nofork --address="$bus" --print-address=3 3>"$E2E_TMP/bus.address" \
      >"$E2E_TMP/bus.log" 2>&1 &
    stop_at_exit $!
    wait_for 10 test -s "$E2E_TMP/bus.address" || fail "the session's bus did not start"
    ;;
  *) fail "no row $row" ;;
esac

env "${unset[@]}" python3 "$here/reaper.py" "$E2E_TMP/saver.pid" "$E2E_TMP/left" "$bin" \
  >"$E2E_TMP/corvanta.out" 2>"$E2E_TMP/corvanta.err" &
reaper=$!
# The reaper ends with the saver, which ends with the X server if not before: it is not one of the
# processes to stop at the exit, whose pids could by then be another process's.
wait_for 10 test -s "$E2E_TMP/saver.pid" || fail "the saver did not start"
CORVANTA_PID=$(cat "$E2E_TMP/saver.pid")
wait_for 20 has_window Corvanta || fail "no saver window; $(cat "$E2E_TMP/corvanta.err")"
wait_for 10 "$tools/corvanta-xprobe" grab || fail "the saver did not take the keyboard"
if [[ $row == runtime-bus ]]; then
  wait_for 10 on_bus "$bus" "$CORVANTA_PID" || fail "the saver is not on the session's bus"
fi
xdotool key shift
wait_for 10 has_window About || fail "no About box after a key"
xdotool key shift
wait_for 20 not_alive "$CORVANTA_PID" || fail "the saver did not end after its About box"
CORVANTA_PID=
status=0
wait "$reaper" || status=$?
((status == 0)) || fail "exit status $status; $(cat "$E2E_TMP/corvanta.err")"

[[ ! -s $E2E_TMP/left ]] || fail "processes outlived the run: $(cat "$E2E_TMP/left")"
[[ ! -e $HOME/.dbus ]] || fail "the run wrote $(find "$HOME/.dbus")"
if [[ $row == none ]]; then
  [[ ! -s $E2E_TMP/corvanta.err ]] || fail "the run said: $(cat "$E2E_TMP/corvanta.err")"
fi
echo "1 passed, 0 failed"
