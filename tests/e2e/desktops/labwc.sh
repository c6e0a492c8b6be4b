# shellcheck shell=bash
# shellcheck disable=SC2034  # the variables are desktop_run.sh's
# labwc, for desktop_run.sh and wayland_end_run.sh: natively, on the overlay layer; a protected
# run is locked by the session lock. Keys by the virtual keyboard. Its key binding (Ctrl+Alt+b)
# fires, but labwc tells nothing as its key is handled (the command it runs comes some time
# later), so the test sees no binding: no wait could show that one stayed silent.
DESKTOP_NEEDS=(labwc grim)

# start_labwc: a headless labwc with one output of 1280 x 720 and a key binding (Ctrl+Alt+b) that
# makes the file $XDG_RUNTIME_DIR/binding-fired. Exports WAYLAND_DISPLAY; labwc ends with the test.
start_labwc() {
  headless_prepare
  mkdir -m 700 "$E2E_TMP/labwc"
  cat >"$E2E_TMP/labwc/rc.xml" <<RC
<?xml version="1.0"?>
<labwc_config>
  <keyboard>
    <keybind key="C-A-b"><action name="Execute" command="touch $XDG_RUNTIME_DIR/binding-fired"/></keybind>
  </keyboard>
</labwc_config>
RC
  chown -R "$COMPOSITOR_USER" "$E2E_TMP/labwc"
  as_compositor_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    labwc -C "$E2E_TMP/labwc" >"$E2E_TMP/labwc.log" 2>&1 &
  COMPOSITOR_PID=$!
  # Up once a screenshot of its output can be taken; at once a failure when labwc ended.
  wait_for 10 labwc_up_or_gone
  if ! alive "$COMPOSITOR_PID" || ! labwc_up; then
    echo "FAIL: labwc did not start: $(tail -n 5 "$E2E_TMP/labwc.log")" >&2
    exit 1
  fi
  WAYLAND_DISPLAY=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] | head -n 1)
  export WAYLAND_DISPLAY
}
labwc_up() {
  local socket
  socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] 2>/dev/null | head -n 1)
  [[ -n $socket ]] && WAYLAND_DISPLAY=$socket grim -o HEADLESS-1 - >/dev/null 2>&1
}
labwc_up_or_gone() { labwc_up || ! alive "$COMPOSITOR_PID"; }

desktop_start() {
  start_labwc
  start_input "$E2E_TOOLS/corvanta-wlinput"
  DESKTOP_PROTECTED=locked
}
