# shellcheck shell=bash
# Helpers for the end-to-end tests on Wayland: a private headless compositor (sway here; the
# others in desktops/), in which the program runs. A compositor's Xwayland takes the display :0 and
# its sockets are the machine's, so a test that starts one first moves into private mount and
# network namespaces (sway_namespaces, the first line of such a test). The compositor runs as an
# unprivileged user (sway will not run as root); the test's own commands run as the test's user
# and speak to it through its socket.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# sway_namespaces "$0" "$@": runs the calling script again in namespaces of its own, once.
sway_namespaces() {
  [[ -n ${CORVANTA_SWAY_NS:-} ]] && return 0
  command -v sway >/dev/null || { echo "SKIP: no sway"; exit 77; }
  [[ $(id -u) -eq 0 ]] || { echo "SKIP: private namespaces need root"; exit 77; }
  exec env CORVANTA_SWAY_NS=1 unshare --mount --net --propagation private bash "$@"
}

# headless_prepare: what every headless compositor of a test needs first, once: a private /tmp
# (an Xwayland's socket and lock file, /tmp/.X11-unix/XN and /tmp/.XN-lock, are then the test's
# own: a compositor may leave its lock files behind, and they would use up the displays), E2E_TMP
# (a fresh folder in it), XDG_RUNTIME_DIR in it for the unprivileged user COMPOSITOR_USER
# (nobody), the loopback up, CORVANTA_WINDIR, XDG_SESSION_TYPE=wayland and no
# DISPLAY (a compositor with an Xwayland exports its own), and the end of the test
# (headless_teardown).
COMPOSITOR_USER=nobody
headless_prepare() {
  [[ -z ${HEADLESS_PREPARED:-} ]] || return 0
  HEADLESS_PREPARED=1
  [[ -n ${CORVANTA_SWAY_NS:-} ]] || fail "headless_prepare outside the test's own namespaces"
  mount -t tmpfs -o mode=1777 tmpfs /tmp || fail "no private /tmp"
  mkdir -m 1777 /tmp/.X11-unix
  E2E_TMP=$(mktemp -d)
  chmod 711 "$E2E_TMP"
  trap 'headless_teardown' EXIT
  ip link set lo up 2>/dev/null || true
  export XDG_RUNTIME_DIR=$E2E_TMP/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  chown "$COMPOSITOR_USER" "$XDG_RUNTIME_DIR"
  export XDG_SESSION_TYPE=wayland
  unset DISPLAY
  export CORVANTA_WINDIR=$E2E_TMP/windir
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
}

# as_compositor_user [VAR=VALUE...] COMMAND [ARG...]: runs COMMAND as
# COMPOSITOR_USER in an environment of its own: PATH, HOME (E2E_TMP), XDG_RUNTIME_DIR, the VARs
# given, and the marker of scripts/test-stress, which finds what a test left running. In the
# background the shell becomes runuser (exec), so that $! is what ends COMMAND when signalled: a
# signal to that shell would leave runuser and COMMAND running. In the test's own shell it runs
# COMMAND and waits for it: an exec there would end the test, its exit handler unrun.
as_compositor_user() {
  local run=(runuser -u "$COMPOSITOR_USER" -- env -i PATH=/usr/bin:/bin HOME="$E2E_TMP"
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
    ${CORVANTA_STRESS_MARK:+CORVANTA_STRESS_MARK="$CORVANTA_STRESS_MARK"} "$@")
  if [[ $BASHPID == "$$" ]]; then "${run[@]}"; else exec "${run[@]}"; fi
}

# start_sway [OUTPUTS]: a headless sway with OUTPUTS outputs of 1280 x 720 (1 by default), its
# Xwayland off, and two key bindings (Ctrl+Alt+b, Super+Return) that make the file
# $XDG_RUNTIME_DIR/binding-fired and switch sway to its binding mode "fired", which its IPC tells
# (binding_mode) as soon as the key is handled; the bindings stay in that mode. Exports
# WAYLAND_DISPLAY, SWAYSOCK and XDG_RUNTIME_DIR for what the test runs, and sets E2E_TMP; stops
# sway when the test ends, after the commands of E2E_AT_EXIT.
start_sway() {
  local outputs=${1:-1}
  headless_prepare
  local i
  {
    echo "xwayland disable"
    for ((i = 1; i <= outputs; i++)); do echo "output HEADLESS-$i resolution 1280x720 position $(((i - 1) * 1280)),0"; done
    echo "bindsym Mod4+Return exec touch $XDG_RUNTIME_DIR/binding-fired; mode fired"
    echo "bindsym Ctrl+Alt+b exec touch $XDG_RUNTIME_DIR/binding-fired; mode fired"
    echo "mode fired bindsym Mod4+Return exec touch $XDG_RUNTIME_DIR/binding-fired"
    echo "mode fired bindsym Ctrl+Alt+b exec touch $XDG_RUNTIME_DIR/binding-fired"
  } >"$E2E_TMP/sway.conf"
  as_compositor_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS="$outputs" \
    sway -c "$E2E_TMP/sway.conf" >"$E2E_TMP/sway.log" 2>&1 &
  SWAY_PID=$!
  COMPOSITOR_PID=$SWAY_PID
  # Up once both sockets are there and its IPC answers; at once a failure when sway ended.
  wait_for 10 sway_up_or_gone
  if ! alive "$SWAY_PID" || ! sway_up; then
    echo "FAIL: sway did not start: $(tail -n 5 "$E2E_TMP/sway.log")" >&2
    exit 1
  fi
  local socket
  socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] | head -n 1)
  export WAYLAND_DISPLAY=$socket
  SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n 1)
  export SWAYSOCK
}

sway_up() {
  [[ -S $XDG_RUNTIME_DIR/wayland-1 || -S $XDG_RUNTIME_DIR/wayland-0 ]] || return 1
  local sock
  sock=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n 1) || return 1
  SWAYSOCK=$sock swaymsg -t get_version >/dev/null 2>&1
}
sway_up_or_gone() { sway_up || ! alive "$SWAY_PID"; }

# The binding mode sway is in: "default", or "fired" after one of the test's key bindings.
binding_mode() { swaymsg -t get_binding_state | sed -n 's/.*"name": *"\([^"]*\)".*/\1/p'; }

# headless_teardown, at the end of the test: the commands of E2E_AT_EXIT, then the saver, what
# the test started (stop_at_exit), and the compositor COMPOSITOR_PID, which is waited for.
E2E_AT_EXIT=()
headless_teardown() {
  local command
  for command in "${E2E_AT_EXIT[@]}"; do eval "$command" || true; done
  if [[ -n ${CORVANTA_PID:-} ]]; then kill -9 "$CORVANTA_PID" 2>/dev/null || true; fi
  stop_started
  if [[ -n ${COMPOSITOR_PID:-} ]]; then kill "$COMPOSITOR_PID" 2>/dev/null && wait "$COMPOSITOR_PID" 2>/dev/null || true; fi
  rm -rf "$E2E_TMP"
  return 0
}

# start_input TOOL: one virtual keyboard and one pointer (TOOL, tools/wlinput.cpp) for the whole
# test, made before any client that is to get their input, so that no key comes to a client before
# it heard of the keyboard; ended with the test. input COMMAND... then sends one command and
# returns once the compositor has handled it.
start_input() {
  coproc WLINPUT { exec "$1"; }
  WLINPUT_IN=${WLINPUT[1]}
  WLINPUT_OUT=${WLINPUT[0]}
  stop_at_exit "$WLINPUT_PID"
  local ready=
  read -r -t 10 -u "$WLINPUT_OUT" ready || true
  [[ $ready == ready ]] || fail "no virtual keyboard and pointer"
}
input() {
  local reply=
  echo "$*" >&"$WLINPUT_IN"
  read -r -t 10 -u "$WLINPUT_OUT" reply || true
  [[ $reply == ok ]] || fail "input $*: ${reply:-no answer}"
}
