# shellcheck shell=bash
# Helpers for the end-to-end tests: the program under test in a private X server, with the
# project's shell library (scripts/lib.sh) for waits, windows and window managers.
here_e2e=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/lib.sh
source "$here_e2e/../../scripts/lib.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Width and height of window $1, as "W H".
window_size() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}'
}

# Starts the program in the background: start_corvanta BIN [ARGS...]; sets CORVANTA_PID.
start_corvanta() {
  "$@" >"$E2E_TMP/corvanta.out" 2>"$E2E_TMP/corvanta.err" &
  CORVANTA_PID=$!
  CORVANTA_STARTED=$(started_at "$CORVANTA_PID")
}

# e2e_setup [WxHxD...]: a private X server of one screen a geometry (one of 1280x720x24 by
# default), a private settings folder, and the end of all of it when the script exits.
e2e_setup() {
  E2E_TMP=$(mktemp -d)
  export CORVANTA_WINDIR=$E2E_TMP/windir
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  start_xvfb "${@:-1280x720x24}"
  trap 'e2e_teardown' EXIT
}

e2e_teardown() {
  if [[ -n ${CORVANTA_PID:-} ]]; then kill_same "$CORVANTA_PID" "${CORVANTA_STARTED:-}" KILL; fi
  stop_started
  stop_xvfb
  rm -rf "$E2E_TMP"
  return 0
}

# ---- Waiting for what the program shows and does (X11) ----
# Each of these is a condition for wait_for, or a wait on one; none waits a guessed time. The
# test tools are those of $E2E_TOOLS (the folder of the screenshot tool, which each script sets).

# A password's check and its saving each hash it (Argon2id over 64 MiB): seconds of work on a
# machine whose cores are all busy, which the answer to a password is waited for at most.
# shellcheck disable=SC2034  # read by the scripts that source this
PASSWORD_WAIT=30

# keyboard_held: another client holds the keyboard, as a saver run does once it has taken it:
# from then on every key typed goes to the saver.
keyboard_held() { "$E2E_TOOLS/corvanta-xprobe" grab >/dev/null; }
# keyboard_free: no client holds the keyboard.
keyboard_free() { [[ $("$E2E_TOOLS/corvanta-xprobe" grab) == Success ]]; }
# saver_ready: the saver window is up and holds the keyboard.
saver_ready() { has_window Corvanta && keyboard_held; }

# has_focus TITLE: keys typed now reach the window TITLE: it has the keyboard focus, or the focus
# is the root window (or follows the pointer, as it does when the focused window went away) and
# the pointer is in it.
has_focus() {
  local id focus root
  id=$(window_named "$1")
  [[ -n $id ]] || return 1
  focus=$(xdotool getwindowfocus -f 2>/dev/null) || focus=1
  [[ $focus == "$id" ]] && return 0
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  ((focus == 1 || focus == root)) || return 1
  [[ $(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p') == "$id" ]]
}

# is_gone TITLE: no window TITLE is visible.
is_gone() { ! has_window "$1"; }

# picture_changed SHOT-TOOL BEFORE.png AFTER.png [X Y W H]: takes AFTER (of the screen, or of that
# area) and is true when it differs from BEFORE; for wait_for, which takes it until it does.
picture_changed() {
  local shot=$1 before=$2 after=$3
  shift 3
  "$shot" "$after" "$@" && (($("$shot" --diff "$before" "$after") > 0))
}

# watch_maps LOG: logs the windows that appear on and leave the screen (the root window's
# children), from now until the script ends; returns once the watcher listens: it has logged a
# change of a property of the root window that this sets until it does.
watch_maps() {
  xev -root -event substructure -event property >"$1" 2>&1 &
  stop_at_exit $!
  wait_for 10 watcher_listens "$1"
}
watcher_listens() {
  xprop -root -f _CORVANTA_E2E_WATCH 8s -set _CORVANTA_E2E_WATCH listening &&
    grep -q '(_CORVANTA_E2E_WATCH)' "$1"
}
# windows_in LOG KIND: the ids (0x...) of the windows of LOG's KIND events (MapNotify,
# DestroyNotify, ...), in order.
windows_in() {
  awk -v kind="$2" '$1 == kind { getline; if (match($0, /window 0x[0-9a-f]+/)) print substr($0, RSTART + 7, RLENGTH - 7) }' "$1"
}
# logged_in LOG KIND ID: LOG shows a KIND event of the window ID (decimal or 0x...).
logged_in() { windows_in "$1" "$2" | grep -qx "$(printf '0x%x' "$3")"; }

# processes_marked MARK: the processes (pid and command line) whose environment holds
# CORVANTA_E2E_MARK=MARK, set by the test for what it starts: a process a run left behind
# carries it.
processes_marked() {
  local env pid
  # One grep reads every environment: a process for each would take seconds on a busy machine.
  for env in $(grep -lzx "CORVANTA_E2E_MARK=$1" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${env#/proc/}
    pid=${pid%/environ}
    alive "$pid" && echo "$pid $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)"
  done
  return 0
}

# ---- Waits for what the screen and the processes show ---------------------------------------

# found NAME TITLE: sets the variable NAME to the id of the visible window titled TITLE; 1 while
# there is none. A search by title looks at every window and finds nothing when one of them goes
# meanwhile, so a test takes a window's id once, in a wait, and keeps it.
found() {
  local id
  id=$(window_named "$2")
  [[ -n $id ]] && printf -v "$1" '%s' "$id"
}

# process_stopped PID: the process is stopped (by SIGSTOP), as the kernel says.
process_stopped() { [[ $(awk '/^State:/ {print $2}' "/proc/$1/status" 2>/dev/null) == T ]]; }

# probe_mark WINDOW LOG: sets the property _CORVANTA_MARK of a probe's WINDOW and waits until the
# probe wrote its "mark" line in LOG. X delivers a client's events in order, so by then the probe
# has logged every event it got before it; 1 when no mark came.
probe_mark() {
  local before
  before=$(grep -c '^mark$' "$2" || true)
  xprop -id "$1" -f _CORVANTA_MARK 32c -set _CORVANTA_MARK "$((before + 1))" || return 1
  probe_marked() { (($(grep -c '^mark$' "$1" || true) > $2)); }
  wait_for 20 probe_marked "$2" "$before"
}

# wait_area_changes SECONDS SHOT X Y W H: takes a screenshot of the area with the tool SHOT, then
# waits until the area differs from it (the race moves there); 1 when it never did.
wait_area_changes() {
  local limit=$1 shot=$2
  shift 2
  local first
  first=$(mktemp -p "${E2E_TMP:-/tmp}" --suffix=.png)
  "$shot" "$first" "$@" || { rm -f "$first"; return 1; }
  area_differs() {
    local now status=1
    now=$(mktemp -p "${E2E_TMP:-/tmp}" --suffix=.png)
    if "$1" "$now" "${@:3}"; then (($("$1" --diff "$2" "$now") > 0)) && status=0; fi
    rm -f "$now"
    return "$status"
  }
  local status=0
  wait_for "$limit" area_differs "$shot" "$first" "$@" || status=$?
  rm -f "$first"
  return "$status"
}
