# Helpers for the end-to-end tests: a private X server, the program under test, and waits that
# poll instead of sleeping blindly.
here_e2e=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here_e2e/../../scripts/xvfb-lib.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    (( SECONDS < end )) || return 1
    sleep 0.1
  done
}

# The id of a visible window whose title is exactly $1.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [[ -n $(window_named "$1") ]]; }

# Width and height of window $1, as "W H".
window_size() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}'
}

# A process that has ended but was not reaped is a zombie, and kill -0 still finds it. A module
# that outlives its host's helper is reparented to pid 1, which on some machines never reaps it,
# so a zombie counts as ended.
alive() {
  local state
  state=$(awk '/^State:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [[ -n $state && $state != Z ]]
}
not_alive() { ! alive "$1"; }

# Starts the program in the background: start_corvanta BIN [ARGS...]; sets CORVANTA_PID.
start_corvanta() {
  "$@" >"$E2E_TMP/corvanta.out" 2>"$E2E_TMP/corvanta.err" &
  CORVANTA_PID=$!
}

e2e_setup() {
  E2E_TMP=$(mktemp -d)
  export CORVANTA_WINDIR=$E2E_TMP/windir
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  start_xvfb "${1:-1280x720x24}"
  trap 'e2e_teardown' EXIT
}

# Other programs a test starts, ended by their pids when it ends: e2e_stop_at_exit PID...
E2E_PIDS=()
e2e_stop_at_exit() { E2E_PIDS+=("$@"); }

e2e_teardown() {
  if [[ -n ${CORVANTA_PID:-} ]]; then kill -9 "$CORVANTA_PID" 2>/dev/null || true; fi
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_xvfb
  rm -rf "$E2E_TMP"
  return 0
}
