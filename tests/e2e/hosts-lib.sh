# shellcheck shell=bash
# Helpers for the tests that run Corvanta under a real screen-saver host: the host programs, the
# buses they talk on, and an unprivileged user for the hosts that refuse to run as root.
# shellcheck source=lib.sh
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
  stop_at_exit $!
  wait_for 10 test -S "$socket" || fail "the private system bus did not start"
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$socket
}

# Debian's Python, which has the D-Bus bindings (another python3 earlier in PATH may not).
debian_python() { /usr/bin/python3 "$@"; }

# The logind stand-in on the private system bus; its calls are logged to $LOGIND_LOG.
start_logind_standin() {
  LOGIND_LOG=$E2E_TMP/logind.log
  debian_python "$here_e2e/logind_standin.py" "$LOGIND_LOG" 2>"$E2E_TMP/logind.err" &
  stop_at_exit $!
  wait_for 10 grep -qx ready "$LOGIND_LOG" \
    || fail "the logind stand-in did not start: $(cat "$E2E_TMP/logind.err")"
}

logind_saw() { grep -qx "$1" "$LOGIND_LOG"; }

# install_corvanta BUILD BIN PREFIX: installs the build into PREFIX with cmake --install and sets
# MODULE (the saver module, PREFIX/libexec/xscreensaver/corvanta) and THEME (MATE's theme file,
# PREFIX/share/applications/screensavers/corvanta.desktop). A build that installs nothing at all
# gets the program copied to the module path and a theme of the test's own, said on stderr.
install_corvanta() {
  local build=$1 bin=$2 prefix=$3
  MODULE=$prefix/libexec/xscreensaver/corvanta
  THEME=$prefix/share/applications/screensavers/corvanta.desktop
  mkdir -p "$prefix"
  # cmake writes its manifest into the build folder: the install holds that folder's install
  # lock, and leaves the record of a real `make install` as it was.
  (
    # shellcheck source=../install/keep_install_record.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../install/keep_install_record.sh"
    trap restore_install_record EXIT
    keep_install_record "$build"
    cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1
  ) || fail "cmake --install: $(cat "$E2E_TMP/install.log")"
  if [[ -z $(find "$prefix" -type f -print -quit) ]]; then
    echo "NOTE: the build installs nothing; the module is a copy of $bin, with a theme of our own" >&2
    install -D -m 755 "$bin" "$MODULE"
    mkdir -p "$(dirname "$THEME")"
    cat >"$THEME" <<DESKTOP
[Desktop Entry]
Name=Corvanta
Comment=Two yachts race on a black screen
Exec=$MODULE --root
TryExec=$MODULE
StartupNotify=false
Terminal=false
Type=Application
Categories=Screensaver;
DESKTOP
  fi
  [[ -x $MODULE ]] || fail "the install puts no module at $MODULE"
}

# An unprivileged user for the hosts that refuse to run as root (nobody), with its own home in the
# test's folder. A test that does not run as root runs the hosts as its own user.
setup_host_user() {
  HOST_HOME=$E2E_TMP/home
  mkdir -p "$HOST_HOME/runtime" "$HOST_HOME/windir"
  chmod 700 "$HOST_HOME/runtime"
  chmod 711 "$E2E_TMP"
  if (($(id -u) == 0)); then
    HOST_USER=nobody
    chown -R "$HOST_USER" "$HOST_HOME"
    xhost "+si:localuser:$HOST_USER" >/dev/null
  else
    HOST_USER=$(id -un)
  fi
}

# as_host_user COMMAND...: runs COMMAND as the host user, in a clean environment of its own: the
# test's display, the private home, no session bus to start by accident.
as_host_user() {
  local env=(env -i "PATH=/usr/local/bin:/usr/bin:/bin" "DISPLAY=$DISPLAY" "HOME=$HOST_HOME"
             "XDG_RUNTIME_DIR=$HOST_HOME/runtime" "CORVANTA_WINDIR=$HOST_HOME/windir"
             "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/corvanta-no-bus" "LANG=C.UTF-8"
             "QT_QPA_PLATFORM=xcb" "ASAN_OPTIONS=${ASAN_OPTIONS:-}")
  # scripts/test-stress finds what a test left behind by this mark in its environment.
  [[ -z ${CORVANTA_STRESS_MARK:-} ]] || env+=("CORVANTA_STRESS_MARK=$CORVANTA_STRESS_MARK")
  if (($(id -u) == 0)); then
    runuser -u "$HOST_USER" -- "${env[@]}" "$@"
  else
    "${env[@]}" "$@"
  fi
}

# descendants PID: the pids of all processes below PID.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# host_module_pid PID: the pid of the Corvanta module that the host below PID runs, if any.
host_module_pid() {
  local pid
  for pid in $(descendants "$1"); do
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == corvanta ]] && { echo "$pid"; return 0; }
  done
  return 1
}

# The window a host gave its module, from the module's XSCREENSAVER_WINDOW.
module_window() { tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p'; }

# own_top_windows PID HOST_WINDOW: mapped windows on the root window that process PID owns, other
# than its host's window (which may carry the module's pid): a module in its host's window has
# none.
own_top_windows() {
  local w host=$(($2))
  for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    (($w == host)) && continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    [[ $(xprop -id "$w" _NET_WM_PID 2>/dev/null | awk '{print $3}') == "$1" ]] && echo "$w"
  done
  return 0
}

# check_module_draws PID SHOT: the module PID draws the race into its host's window: it has no
# window of its own on the screen, its window shows inside the host's, and what the host's window
# shows goes on changing (twice: a first change may be the module's first picture).
check_module_draws() {
  local pid=$1 shot=$2
  local window
  window=$(module_window "$pid" 2>/dev/null) || alive "$pid" || fail "the module ended at once"
  [[ -n $window ]] || fail "the host gave the module no XSCREENSAVER_WINDOW"
  local own
  own=$(own_top_windows "$pid" "$window")
  [[ -z $own ]] || fail "the module opened a window of its own ($(xwininfo -id "${own%%$'\n'*}" \
    | awk -F'"' '/Window id/ {print $2}')) instead of drawing into the host's window $window"
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$window") || fail "no host window $window"
  eval "$geometry"
  module_window_shows() { xwininfo -id "$1" -children | grep -q '"Corvanta"'; }
  wait_for 10 module_window_shows "$window" || fail "no window of the module in the host's window $window"
  # A host's own blank stands still; the race does not.
  local round
  for round in first second; do
    wait_area_changes 15 "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT" || fail "nothing moves in the \
host's window $window (no $round change): it stays the host's blank"
  done
}

# The host mode writes nothing: no settings file appears in the module's settings folder, which
# is CORVANTA_WINDIR where the host passes it on, else the one under the host user's home.
check_nothing_written() {
  local written
  written=$(find "$HOST_HOME/windir" "$HOST_HOME/.config/corvanta" -mindepth 1 2>/dev/null || true)
  [[ -z $written ]] || fail "the module wrote its settings: $written"
}
