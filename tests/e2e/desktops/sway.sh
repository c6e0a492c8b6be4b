# shellcheck shell=bash
# shellcheck disable=SC2034  # the variables are desktop_run.sh's
# sway, for desktop_run.sh: natively, on the overlay layer; a protected run is locked by the
# session lock (sway 1.9 on) or the input inhibitor (up to 1.8). Keys by the virtual keyboard;
# its binding Ctrl+Alt+b switches sway to a binding mode its IPC tells.
DESKTOP_NEEDS=(sway grim)
DESKTOP_BINDING=Ctrl+Alt+b
desktop_start() {
  start_sway 1
  start_input "$E2E_TOOLS/corvanta-wlinput"
  DESKTOP_PROTECTED=locked
}
desktop_binding_fired() {
  [[ $(binding_mode) == fired ]] || return 1
  swaymsg mode default >/dev/null
}
