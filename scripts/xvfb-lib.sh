# Sourced by scripts that need a private X server. start_xvfb WxHxD starts Xvfb on a free display,
# exports DISPLAY, a fresh XDG_RUNTIME_DIR and a D-Bus address that leads nowhere, and stops the
# server (by its pid) when the script exits.
start_xvfb() {
  local geometry=${1:-1280x720x24}
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n=0
  while [[ ! -s $fdfile ]]; do
    sleep 0.05
    n=$((n + 1))
    if (( n > 200 )) || ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      return 1
    fi
  done
  export DISPLAY=":$(tr -d '\n' <"$fdfile")"
  rm -f "$fdfile"
  XVFB_RUNTIME=$(mktemp -d)
  chmod 700 "$XVFB_RUNTIME"
  export XDG_RUNTIME_DIR=$XVFB_RUNTIME
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/corvanta-no-bus
  export QT_QPA_PLATFORM=xcb
  trap stop_xvfb EXIT
}

stop_xvfb() {
  [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  [[ -n ${XVFB_RUNTIME:-} ]] && rm -rf "$XVFB_RUNTIME"
  XVFB_PID=
  return 0
}
