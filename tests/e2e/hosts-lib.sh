# Helpers for the tests that run Corvanta under a real screen-saver host: the host programs, the
# buses they talk on, and an unprivileged user for the hosts that refuse to run as root.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# need_programs NAME...: ends the test as skipped (77) when a host program is not installed. This
# is the only reason a host test skips; everything else that goes wrong fails it.
need_programs() {
  local missing=()
  local p
  for p in "$@"; do command -v "$p" >/dev/null || missing+=("$p"); done
  if ((${#missing[@]})); then
    echo "SKIP: not installed: ${missing[*]} (scripts/install-deps installs them)" >&2
    exit 77
  fi
}

# A private D-Bus system bus for this test (system-bus.conf), at $DBUS_SYSTEM_BUS_ADDRESS.
start_system_bus() {
  local socket=$E2E_TMP/system_bus_socket
  dbus-daemon --config-file="$here_e2e/system-bus.conf" --address="unix:path=$socket" --nofork \
    >"$E2E_TMP/system-bus.log" 2>&1 &
  e2e_stop_at_exit $!
  wait_for 10 test -S "$socket" || fail "the private system bus did not start"
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$socket
}

# Debian's Python, which has the D-Bus bindings (another python3 earlier in PATH may not).
debian_python() { /usr/bin/python3 "$@"; }

# The logind stand-in on the private system bus; its calls are logged to $LOGIND_LOG.
start_logind_standin() {
  LOGIND_LOG=$E2E_TMP/logind.log
  debian_python "$here_e2e/logind_standin.py" "$LOGIND_LOG" 2>"$E2E_TMP/logind.err" &
  e2e_stop_at_exit $!
  wait_for 10 grep -qx ready "$LOGIND_LOG" \
    || fail "the logind stand-in did not start: $(cat "$E2E_TMP/logind.err")"
}

logind_saw() { grep -qx "$1" "$LOGIND_LOG"; }
