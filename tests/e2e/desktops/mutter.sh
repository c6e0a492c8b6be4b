# shellcheck shell=bash
# shellcheck disable=SC2034  # the variables are desktop_run.sh's
# GNOME's mutter, for desktop_run.sh: no layer shell, so the program runs through mutter's
# Xwayland as an X11 client, and refuses a protected run there. mutter runs headless with a
# session bus of its own; its Xwayland starts with it and takes the first free X display, which
# its log names, with an authority file in XDG_RUNTIME_DIR.
#
# The output's picture: mutter gives its clients none (a screenshot is gnome-shell's, or a
# screencast over PipeWire), and a rootless Xwayland's root window holds none (a GetImage of it
# answers black), so the shot is the X screen composed from its windows' own pixels in their
# stacking order (corvanta-shot --windows): what mutter shows of each X window, which it keeps in
# the same order, over grey where no X window is.
# Keys by XTEST into Xwayland (xdotool), which go to the X clients alone: mutter never sees them,
# so it has no key binding the test can see fire.
DESKTOP_NEEDS=(mutter Xwayland dbus-daemon xdotool xprop)

desktop_start() {
  # A home of its own, where it keeps its session's data.
  local home=$E2E_TMP/mutter-home
  mkdir -m 700 "$home"
  chown "$COMPOSITOR_USER" "$home"
  local bus=$XDG_RUNTIME_DIR/bus
  as_compositor_user HOME="$home" dbus-daemon --session --nofork --address="unix:path=$bus" \
    >"$E2E_TMP/dbus.log" 2>&1 &
  stop_at_exit $!
  wait_for 10 test -S "$bus" || fail "no session bus for mutter: $(cat "$E2E_TMP/dbus.log")"
  as_compositor_user HOME="$home" DBUS_SESSION_BUS_ADDRESS="unix:path=$bus" \
    mutter --headless --virtual-monitor 1280x720 --wayland >"$E2E_TMP/mutter.log" 2>&1 &
  COMPOSITOR_PID=$!
  # Up once its Xwayland answers and mutter manages its windows (it names itself on the root).
  wait_for 20 mutter_up_or_gone
  if ! alive "$COMPOSITOR_PID" || ! mutter_up; then
    echo "FAIL: mutter did not start: $(tail -n 5 "$E2E_TMP/mutter.log")" >&2
    exit 1
  fi
  export WAYLAND_DISPLAY DISPLAY XAUTHORITY
  DESKTOP_PROTECTED=refused
}
mutter_up() {
  WAYLAND_DISPLAY=$(sed -n "s/.*Using Wayland display name '\(wayland-[0-9]*\)'.*/\1/p" "$E2E_TMP/mutter.log")
  DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$E2E_TMP/mutter.log")
  XAUTHORITY=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -n 1) || return 1
  [[ -n $WAYLAND_DISPLAY && -n $DISPLAY ]] &&
    DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
    grep -q 'window id'
}
mutter_up_or_gone() { mutter_up || ! alive "$COMPOSITOR_PID"; }

desktop_shot() { "$CORVANTA_SHOT" --windows "$1"; }
desktop_key() { xdotool key "$1"; }
desktop_type() { xdotool type "$1"; }
desktop_probe() {
  PROBE_LOG=$1 "$E2E_TOOLS/corvanta-xprobe" window 100 100 400 300 &
  stop_at_exit $!
  wait_for 20 probe_focus || fail "the probe window never gets the keyboard"
}
# The probe's window has the focus. (mutter 48 draws the frames of X windows by a client of its
# own, whose frame window bears the title too.)
probe_focused() { [[ $(xdotool getwindowname "$(xdotool getwindowfocus -f)") == probe-window ]]; }
# probe_focus: gives the probe's window the focus, as a click would, where mutter did not on its
# map: whether mutter focuses a new window depends on the times it compares, and on a busy
# machine it may not.
probe_focus() {
  probe_focused && return 0
  local id
  for id in $(xdotool search --onlyvisible --name '^probe-window$'); do
    xprop -id "$id" WM_CLASS | grep -q mutter-x11-frames || xdotool windowfocus "$id"
  done
  probe_focused
}
