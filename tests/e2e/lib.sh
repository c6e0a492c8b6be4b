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
}

e2e_setup() {
  E2E_TMP=$(mktemp -d)
  export CORVANTA_WINDIR=$E2E_TMP/windir
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  start_xvfb "${1:-1280x720x24}"
  trap 'e2e_teardown' EXIT
}

e2e_teardown() {
  if [[ -n ${CORVANTA_PID:-} ]]; then kill -9 "$CORVANTA_PID" 2>/dev/null || true; fi
  stop_started
  stop_xvfb
  rm -rf "$E2E_TMP"
  return 0
}
