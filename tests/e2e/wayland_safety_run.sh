#!/usr/bin/env bash
# Never invisible on a Wayland session: with DISPLAY set the program uses X11, whatever the
# session asks of Qt; with no X display it ends with one line naming the reason, status 1; and on
# an X server that is Xwayland (here a stand-in preloaded into the program, which makes the server
# answer that it has the XWAYLAND extension), or in a session that says it is a Wayland one, a
# protected run is refused with a true sentence, while an unprotected one runs.
# usage: wayland_safety_run.sh CORVANTA CORVANTA-SHOT
set -euo pipefail
bin=${1:?usage: wayland_safety_run.sh CORVANTA CORVANTA-SHOT}
standin=$(dirname "${2:?usage: wayland_safety_run.sh CORVANTA CORVANTA-SHOT}")/libcorvanta-xwayland-standin.so
xprobe=$(dirname "$2")/corvanta-xprobe
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup 1280x720x24
# A preloaded library comes before a sanitizer's runtime; the sanitizer is told that this is fine.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

# refused STATUS TEXT COMMAND...: the command ends with STATUS, one line on stderr that holds
# TEXT, nothing on stdout, and no window.
refused() {
  local want=$1 text=$2 status=0
  shift 2
  "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  ((status == want)) || fail "$*: exit status $status; $(cat "$E2E_TMP/err")"
  [[ $(wc -l <"$E2E_TMP/err") -eq 1 && ! -s "$E2E_TMP/out" ]] ||
    fail "$*: said $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
  grep -q "$text" "$E2E_TMP/err" || fail "$*: said $(cat "$E2E_TMP/err"), not \"$text\""
  [[ -z $(xdotool search --onlyvisible --name . 2>/dev/null) ]] || fail "$*: a window opened"
}

# runs COMMAND...: the saver shows on the X server, a key brings the About box, and it ends.
runs() {
  start_corvanta "$@"
  wait_for 10 has_window Corvanta || fail "$*: no saver window; $(cat "$E2E_TMP/corvanta.err")"
  # The key goes to the saver once it holds the keyboard.
  wait_for 10 "$xprobe" grab || fail "$*: the saver did not take the keyboard"
  xdotool key shift
  wait_for 5 has_window About || fail "$*: no About box after a key"
  wait_for 12 not_alive "$CORVANTA_PID" || fail "$*: the saver did not end"
  CORVANTA_PID=
}

refused 1 "no X display" env -u DISPLAY "$bin"
refused 1 "no X display" env DISPLAY= WAYLAND_DISPLAY=wayland-0 "$bin"
refused 1 "no X server answers at DISPLAY=:987" env DISPLAY=:987 "$bin"

# A Wayland session that asks Qt for Wayland: the saver still shows on the X display.
runs env WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland "$bin"

# Xwayland: a protected run is no lock there, and is refused; an unprotected one runs.
runs env LD_PRELOAD="$standin" "$bin"
"$(dirname "$2")/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
refused 1 "where an X11 grab holds no Wayland program" env LD_PRELOAD="$standin" "$bin"
# An older Xwayland (Debian 12's) has no XWAYLAND extension: the session's own word is taken too.
refused 1 "where an X11 grab holds no Wayland program" env WAYLAND_DISPLAY=wayland-0 "$bin"
refused 1 "where an X11 grab holds no Wayland program" env XDG_SESSION_TYPE=wayland "$bin"
echo "1 passed, 0 failed"
