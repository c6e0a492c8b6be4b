# shellcheck shell=bash
# The shell library of the project's scripts, tests and benchmarks: a private X server, polling
# waits, windows by name, a window manager, and the processes to stop when the script ends.
# Sourced, never run.

# start_xvfb WxHxD [WxHxD...] starts Xvfb on a free display, with one X screen a geometry (screen
# 1 of display :5 is :5.1), exports DISPLAY, a fresh XDG_RUNTIME_DIR and a D-Bus address that
# leads nowhere, and stops the server (by its pid) when the script exits.
start_xvfb() {
  local screens=() geometry
  for geometry in "${@:-1280x720x24}"; do screens+=(-screen "$((${#screens[@]} / 3))" "$geometry"); done
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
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
  local display
  display=$(tr -d '\n' <"$fdfile")
  export DISPLAY=":$display"
  rm -f "$fdfile"
  XVFB_RUNTIME=$(mktemp -d)
  chmod 700 "$XVFB_RUNTIME"
  export XDG_RUNTIME_DIR=$XVFB_RUNTIME
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/corvanta-no-bus
  # A private X session, whatever session this script was started from.
  unset WAYLAND_DISPLAY XDG_SESSION_TYPE
  export QT_QPA_PLATFORM=xcb
  trap stop_xvfb EXIT
}

stop_xvfb() {
  [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  [[ -n ${XVFB_RUNTIME:-} ]] && rm -rf "$XVFB_RUNTIME"
  XVFB_PID=
  return 0
}

# wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds; 1 when it never did.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# The id of a visible window whose title is exactly $1.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [[ -n $(window_named "$1") ]]; }

# True once a window manager says that it runs (it sets _NET_SUPPORTING_WM_CHECK on the root).
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_openbox LOG [ARGS...]: starts openbox on $DISPLAY with its output in LOG and waits until
# it runs; sets OPENBOX_PID, and stops it when the script ends. 1 when it did not start in 5 s.
start_openbox() {
  local log=$1
  shift
  openbox "$@" >"$log" 2>&1 &
  OPENBOX_PID=$!
  stop_at_exit "$OPENBOX_PID"
  wait_for 5 wm_running
}

# A process that has ended but was not reaped is a zombie, and kill -0 still finds it. A process
# that outlives its parent is reparented to pid 1, which on some machines never reaps it, so a
# zombie counts as ended.
alive() {
  local state
  state=$(awk '/^State:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [[ -n $state && $state != Z ]]
}
not_alive() { ! alive "$1"; }

# started_at PID: when the process PID started (in clock ticks since boot); 1 when there is none.
started_at() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # The fields after the command name, which is in brackets and may hold spaces.
  read -r -a stat <<<"${stat##*) }"
  echo "${stat[19]}"
}

# kill_same PID STARTED [SIGNAL]: sends SIGNAL (TERM) to PID if it is still the process that
# started at STARTED. A pid is given anew once its process has ended and been reaped, and on a
# busy machine that can happen within seconds: a pid kept from earlier may by now be another's.
kill_same() {
  [[ -n $2 && $(started_at "$1") == "$2" ]] || return 0
  kill "-${3:-TERM}" "$1" 2>/dev/null || true
}

# Other programs a script starts, ended by their pids by stop_started (which the script's exit
# handler calls), if those are still theirs: stop_at_exit PID...
STARTED_PIDS=()
stop_at_exit() {
  local pid
  # One that has ended already is kept with no start time, and never signalled.
  for pid in "$@"; do STARTED_PIDS+=("$pid:$(started_at "$pid" || true)"); done
}
stop_started() {
  local entry
  for entry in "${STARTED_PIDS[@]}"; do kill_same "${entry%%:*}" "${entry#*:}"; done
  STARTED_PIDS=()
}

# refresh_desktop_caches FOLDER...: brings the desktop database of an applications folder, or the
# icon cache of an icon theme's folder, up to date, where the tool for it is installed; a folder
# that is not there is left alone.
refresh_desktop_caches() {
  local dir
  for dir in "$@"; do
    [[ -d $dir ]] || continue
    case $dir in
      */applications)
        if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$dir" || true; fi ;;
      */icons/hicolor)
        if command -v gtk-update-icon-cache >/dev/null; then gtk-update-icon-cache -q -t -f "$dir" || true; fi ;;
    esac
  done
}

# The Debian mirror that this machine's apt uses (deb.debian.org when it names none).
debian_mirror() {
  local mirror
  mirror=$(sed -n 's|^URIs: *\([^ ]*/debian\)/*$|\1|p' /etc/apt/sources.list.d/debian.sources \
           2>/dev/null | head -n 1)
  echo "${mirror:-http://deb.debian.org/debian}"
}

# write_debian_sources ROOT SUITE MIRROR: the suites of a Debian SUITE that keeps up to date (the
# release, its updates and its security updates) as ROOT's only apt sources.
write_debian_sources() {
  rm -f "$1/etc/apt/sources.list"
  cat >"$1/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $3
Suites: $2 $2-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: ${3%/debian}/debian-security
Suites: $2-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
}
