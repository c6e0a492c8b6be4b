# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # the variables are desktop_run.sh's
# weston, for desktop_run.sh: it offers no layer shell, so the program runs through weston's
# Xwayland, where a protected run is refused. weston's headless back end has no seat: no client,
# of X or of Wayland, ever gets a key there (weston's window manager keeps the X focus on no
# window). So weston runs on its x11 back end instead, its one output a window of 1280 x 720 in
# an Xvfb of its own: the seat's keys, sent by XTEST to that Xvfb, go through weston as a real
# keyboard's do. The screenshot is weston's own (weston-screenshooter, which --debug allows): it
# draws the output anew first. weston 10 draws a new override-redirect window of its Xwayland only
# at its next repaint (a pointer's move, say), and the cover is one: it shows from then on. None
# of weston's own key bindings shows the test that it fired. After a run weston 14 gives the
# keyboard back to no window, so the row "unseen" cannot see keys reach the window beneath
# again: it is skipped there.
DESKTOP_NEEDS=(weston weston-screenshooter Xwayland Xvfb xdotool xhost)

desktop_start() {
  if [[ $row == unseen ]] && weston --version | grep -q '^weston \(1[1-9]\|[2-9][0-9]\)\.'; then
    echo "SKIP: weston $(weston --version | cut -d' ' -f2) gives the keyboard to no window after a run"
    exit 77
  fi
  headless_prepare
  # The Xvfb that weston's output is a window of; root's, open to the compositor's user.
  local fdfile=$E2E_TMP/host-display
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$fdfile" >"$E2E_TMP/xvfb.log" 2>&1 &
  WESTON_HOST_PID=$!
  stop_at_exit "$WESTON_HOST_PID"
  wait_for 30 host_up_or_gone
  [[ -s $fdfile ]] || fail "the Xvfb for weston did not start: $(tail -n 5 "$E2E_TMP/xvfb.log")"
  WESTON_HOST=:$(tr -d '\n' <"$fdfile")
  DISPLAY=$WESTON_HOST xhost +si:localuser:"$COMPOSITOR_USER" >/dev/null
  as_compositor_user DISPLAY="$WESTON_HOST" \
    weston --backend=x11-backend.so --width=1280 --height=720 --use-pixman --xwayland \
    --no-config --debug --socket=wayland-1 >"$E2E_TMP/weston.log" 2>&1 &
  COMPOSITOR_PID=$!
  # Up once its Xwayland answers, which weston starts at the first X client, and lets root's
  # clients in: it lets in only the compositor's user.
  wait_for 20 weston_up_or_gone
  if ! alive "$COMPOSITOR_PID" || ! weston_up; then
    fail "weston did not start: $(tail -n 5 "$E2E_TMP/weston.log")"
  fi
  export WAYLAND_DISPLAY=wayland-1 DISPLAY=$WESTON_XWAYLAND
  DESKTOP_PROTECTED=refused
}
weston_up() {
  [[ -S $XDG_RUNTIME_DIR/wayland-1 ]] || return 1
  local socket
  socket=$(compgen -G "/tmp/.X11-unix/X[0-9]*" | grep -vx "/tmp/.X11-unix/X${WESTON_HOST#:}" | head -n 1) ||
    return 1
  WESTON_XWAYLAND=:${socket#/tmp/.X11-unix/X}
  as_compositor_user DISPLAY="$WESTON_XWAYLAND" xhost +si:localuser:root >/dev/null 2>&1
}
weston_up_or_gone() { weston_up || ! alive "$COMPOSITOR_PID"; }
host_up_or_gone() { [[ -s $E2E_TMP/host-display ]] || ! alive "$WESTON_HOST_PID"; }

# weston-screenshooter writes a file of its own naming into the folder it runs in.
desktop_shot() {
  local dir file
  dir=$(mktemp -d -p "$E2E_TMP")
  (cd "$dir" && weston-screenshooter) >/dev/null 2>&1 || true
  file=$(compgen -G "$dir/wayland-screenshot*.png" | head -n 1) || true
  [[ -n $file ]] && mv "$file" "$1"
  rm -rf "$dir"
  [[ -n $file ]]
}

# A key of a run goes to the saver once it holds the keyboard of its X server: one sent before
# would reach the window beneath, as it would on an X server of its own.
weston_key_ready() {
  if [[ -n ${CORVANTA_PID:-} ]] && alive "$CORVANTA_PID"; then
    wait_for 10 run_has_keyboard || fail "the run never took the keyboard of its X server"
  fi
}
run_has_keyboard() { not_alive "$CORVANTA_PID" || keyboard_held; }
desktop_key() {
  weston_key_ready
  DISPLAY=$WESTON_HOST xdotool key "${1/Super/super}"
}
desktop_type() {
  weston_key_ready
  DISPLAY=$WESTON_HOST xdotool type "$1"
}

# The window of another program on weston's Xwayland, which weston gives the keyboard as it maps
# it: it has the keys once the X focus is on it.
desktop_probe() {
  PROBE_LOG=$1 "$E2E_TOOLS/corvanta-xprobe" window 100 100 400 300 &
  stop_at_exit $!
  probe_has_focus() {
    local id
    id=$(window_named probe-window) && [[ -n $id ]] || return 1
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$id" ]]
  }
  wait_for 10 probe_has_focus || fail "the probe window never gets the keyboard"
}
