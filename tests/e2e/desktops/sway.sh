# shellcheck shell=bash
# shellcheck disable=SC2034  # the variables are desktop_run.sh's
# sway, for desktop_run.sh: natively, on the overlay layer; a protected run is locked by the
# session lock (sway 1.9 on) or the input inhibitor (up to 1.8), which an ordinary run takes as
# well: from 1.9 on, with no inhibitor, sway runs its own bindings during an ordinary run. Keys
# by the virtual keyboard; its binding Ctrl+Alt+b switches sway to a binding mode its IPC tells.
DESKTOP_NEEDS=(sway grim)
DESKTOP_BINDING=Ctrl+Alt+b
desktop_start() {
  start_sway 1
  start_input "$E2E_TOOLS/corvanta-wlinput"
  DESKTOP_PROTECTED=locked
  if swaymsg -t get_version | grep -q '"minor": \(9\|[1-9][0-9]\)'; then DESKTOP_RUN_BINDINGS=fire; fi
}
desktop_binding_fired() {
  [[ $(binding_mode) == fired ]] || return 1
  swaymsg mode default >/dev/null
}
