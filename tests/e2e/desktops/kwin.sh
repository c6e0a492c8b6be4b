# shellcheck shell=bash
# shellcheck disable=SC2034  # the variables are desktop_run.sh's
# KWin (5.27 on Debian 12, 6.3 on Debian 13), for desktop_run.sh: natively, on the overlay layer
# (the layer shell); it offers clients neither the session lock nor an input inhibitor, so a
# protected run is refused, and its key bindings fire during an ordinary run.
#
# KWin paints a virtual output (--virtual) with OpenGL only on a DRM render node from KWin 6 on,
# and reads its screen for a client (its screenshot interface on the session bus) only when it
# paints with OpenGL: on a machine without a GPU, as this one and CI, KWin 6 could show a test
# nothing of what it shows. So KWin runs nested, on both releases alike: its one output is the one
# window, without borders, of a private headless sway of one output of 1280 x 720, whose
# screencopy (grim) reads the picture. What KWin offers its own clients does not depend on where
# it paints.
#
# KWin runs as nobody with a session bus of its own, through which it runs its key bindings,
# without Xwayland (it starts none unless told) and without its own screen locker, which would
# lock the session after some idle minutes. The test's keys go through KWin's fake input
# (corvanta-wlinput), which KWin offers only to a program it trusts: with
# KWIN_WAYLAND_NO_PERMISSION_CHECKS, to any whose executable it can tell (one of its own user), so
# the tool runs as nobody. That adds a few interfaces of KWin's own (the fake input among them)
# and none that locks. The binding is a KWin script's shortcut, Ctrl+Alt+b, that writes a line to
# KWin's log.
DESKTOP_NEEDS=(kwin_wayland sway grim dbus-daemon dbus-send)
DESKTOP_BINDING=Ctrl+Alt+b

desktop_start() {
  start_kwin_host
  KWIN_BUS=unix:path=$XDG_RUNTIME_DIR/bus
  as_compositor_user dbus-daemon --session --nofork --address="$KWIN_BUS" >"$E2E_TMP/bus.log" 2>&1 &
  KWIN_BUS_PID=$!
  E2E_AT_EXIT+=(stop_kwin)
  wait_for 10 test -S "$XDG_RUNTIME_DIR/bus" || fail "no session bus for KWin: $(cat "$E2E_TMP/bus.log")"

  # A copy without the packaged one's file capabilities (CAP_SYS_RESOURCE on 5.27, CAP_SYS_NICE
  # on 6.3), which a process whose bounding set lacks them, as in some containers, cannot run.
  cp "$(command -v kwin_wayland)" "$E2E_TMP/kwin_wayland"
  mkdir "$E2E_TMP/kwin-home"
  chown "$COMPOSITOR_USER" "$E2E_TMP/kwin-home"
  as_compositor_user HOME="$E2E_TMP/kwin-home" DBUS_SESSION_BUS_ADDRESS="$KWIN_BUS" \
    WAYLAND_DISPLAY="$KWIN_HOST_DISPLAY" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    "$E2E_TMP/kwin_wayland" --wayland-display "$KWIN_HOST_DISPLAY" --width 1280 --height 720 \
    --socket kwin --no-lockscreen >"$E2E_TMP/kwin.log" 2>&1 &
  KWIN_PID=$!
  wait_for 30 kwin_up_or_gone
  kwin_up || fail "KWin did not start: $(tail -n 5 "$E2E_TMP/kwin.log")"
  kwin_binding
  export WAYLAND_DISPLAY=kwin

  install -m 755 "$E2E_TOOLS/corvanta-wlinput" "$E2E_TMP/corvanta-wlinput"
  cat >"$E2E_TMP/wlinput" <<TOOL
#!/bin/sh
exec runuser -u $COMPOSITOR_USER -- env -i XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR WAYLAND_DISPLAY=kwin $E2E_TMP/corvanta-wlinput
TOOL
  chmod 755 "$E2E_TMP/wlinput"
  start_input "$E2E_TMP/wlinput"
  DESKTOP_PROTECTED=refused
  DESKTOP_RUN_BINDINGS=fire
}

# start_kwin_host: the headless sway that KWin runs in, its Xwayland off, with no bindings and no
# borders; KWIN_HOST_DISPLAY is its socket. It is the test's COMPOSITOR_PID, ended last.
start_kwin_host() {
  {
    echo "xwayland disable"
    echo "output HEADLESS-1 resolution 1280x720"
    echo "default_border none"
  } >"$E2E_TMP/host.conf"
  as_compositor_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_HEADLESS_OUTPUTS=1 sway -c "$E2E_TMP/host.conf" >"$E2E_TMP/host.log" 2>&1 &
  COMPOSITOR_PID=$!
  wait_for 10 kwin_host_up_or_gone
  kwin_host_up || fail "the sway that KWin runs in did not start: $(tail -n 5 "$E2E_TMP/host.log")"
  KWIN_HOST_DISPLAY=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] | head -n 1)
}
kwin_host_swaymsg() { SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n 1) swaymsg "$@"; }
kwin_host_up() {
  compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" >/dev/null && kwin_host_swaymsg -t get_version >/dev/null 2>&1
}
kwin_host_up_or_gone() { kwin_host_up || ! alive "$COMPOSITOR_PID"; }

# kwin_bus DESTINATION PATH METHOD [ARG...]: a call on KWin's bus, as nobody, in a subshell of
# its own, which as_compositor_user's runuser takes the place of.
kwin_bus() (
  as_compositor_user DBUS_SESSION_BUS_ADDRESS="$KWIN_BUS" dbus-send --session --print-reply \
    --dest="$1" "${@:2}"
)
# Up once its socket is there, it has its name on the bus, and its output is the one window of
# the sway (which, without borders, fills the sway's output).
kwin_up() {
  [[ -S $XDG_RUNTIME_DIR/kwin ]] &&
    kwin_bus org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
      string:org.kde.KWin 2>/dev/null | grep -q 'boolean true' &&
    kwin_host_swaymsg -t get_tree | grep -q '"pid":'
}
kwin_up_or_gone() { kwin_up || ! alive "$KWIN_PID"; }

stop_kwin() {
  local pid
  for pid in "${KWIN_PID:-}" "${KWIN_BUS_PID:-}"; do
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; fi
  done
}

# kwin_binding: a KWin script with the binding, and a second shortcut of no key, the sentinel,
# which the test sets off through KWin's shortcut service. KWin runs a shortcut through its bus,
# a little after its key: each that fires writes its line to KWin's log, in the order of the
# keys and of the sentinel's calls.
kwin_binding() {
  cat >"$E2E_TMP/binding.js" <<'SCRIPT'
var fired = 0;
var sentinels = 0;
registerShortcut("corvanta-binding", "The binding of Corvanta's tests", "Ctrl+Alt+B", function() {
    fired += 1;
    print("binding-fired " + fired);
});
registerShortcut("corvanta-sentinel", "The sentinel of Corvanta's tests", "", function() {
    sentinels += 1;
    print("sentinel " + sentinels);
});
print("binding-ready");
SCRIPT
  chmod 644 "$E2E_TMP/binding.js"
  kwin_bus org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
    string:"$E2E_TMP/binding.js" string:corvanta-binding >/dev/null &&
    kwin_bus org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null ||
    fail "KWin took no script"
  wait_for 10 grep -q '^js: binding-ready$' "$E2E_TMP/kwin.log" ||
    fail "KWin did not run the script: $(tail -n 5 "$E2E_TMP/kwin.log")"
  KWIN_SENTINELS=0
  KWIN_FIRED=0
}

# The binding fired since the last call: once the sentinel's line is in the log, the line of any
# key sent before it is too.
desktop_binding_fired() {
  KWIN_SENTINELS=$((KWIN_SENTINELS + 1))
  kwin_bus org.kde.kglobalaccel /component/kwin org.kde.kglobalaccel.Component.invokeShortcut \
    string:corvanta-sentinel >/dev/null || fail "KWin's shortcut service does not answer"
  wait_for 10 grep -qx "js: sentinel $KWIN_SENTINELS" "$E2E_TMP/kwin.log" ||
    fail "KWin's sentinel shortcut did not fire"
  local fired
  fired=$(grep -c '^js: binding-fired ' "$E2E_TMP/kwin.log" || true)
  ((fired > KWIN_FIRED)) || return 1
  KWIN_FIRED=$fired
}

desktop_shot() { WAYLAND_DISPLAY=$KWIN_HOST_DISPLAY grim -o HEADLESS-1 "$1" 2>/dev/null; }
