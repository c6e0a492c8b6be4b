#!/usr/bin/env bash
# The saver natively on Wayland while its monitors change, in a private headless sway: a new
# mode, a new scale, a monitor turned off and on again.
#   wayland_output_run.sh CORVANTA SHOT-TOOL ROW
# Rows: scale-mode (an unprotected run), locked (a protected run, one output), locked-two (a
# protected run, two outputs). Each change must leave every output covered and the race moving
# over it; then a key brings the About box (or the prompt, and the password the About box) and the
# run ends with status 0. Skipped (status 77) where sway, grim or root is missing.
set -euo pipefail
bin=$(realpath "$1")
shot=$(realpath "$2")
row=$3
tools=$(dirname "$shot")
wlinput=$tools/corvanta-wlinput
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"
command -v grim >/dev/null || { echo "SKIP: no grim"; exit 77; }
sway_namespaces "$0" "$bin" "$shot" "$row"

case $row in
  scale-mode | locked) outputs=1 ;;
  locked-two) outputs=2 ;;
  *) fail "no row $row" ;;
esac
start_sway "$outputs"
mkdir -p "$CORVANTA_WINDIR"
start_input "$wlinput"

active_outputs() {
  swaymsg -t get_outputs -r | tr -d ' \n' | grep -o '"name":"HEADLESS-[0-9]*",[^}]*"active":true' |
    cut -d'"' -f4
}
# capture OUTPUT FILE: a screenshot of OUTPUT. The compositor renders an output only when
# something on it changed, and a screenshot waits for the next rendering: a new background
# (hidden under the cover) makes one.
capture() {
  swaymsg output "$1" background '#000000' solid_color >/dev/null &&
    timeout 10 grim -o "$1" "$2" 2>/dev/null
}
# seen COLOUR MIN: more than MIN pixels of COLOUR (RRGGBB) on some output. The About box's face
# is light cyan, the unlock prompt's light grey, on whichever output is the first now.
seen() {
  local o
  for o in $(active_outputs); do
    capture "$o" "$E2E_TMP/seen.png" || continue
    (($("$shot" --count "$1" "$E2E_TMP/seen.png") > $2)) && return 0
  done
  return 1
}
about_seen() { seen c0ffff 10000; }
prompt_seen() { seen efefef 5000; }
# covered OUTPUT: the output is black but for the craft: not sway's red, which shows where a
# locked output has no surface of the lock (the red yacht's sail is a few thousand red pixels
# at most), nor its grey background.
covered() {
  capture "$1" "$E2E_TMP/cover.png" || return 1
  (($("$shot" --count ff0000 "$E2E_TMP/cover.png") < 50000)) &&
    awk -v m="$("$shot" --mean "$E2E_TMP/cover.png")" 'BEGIN { exit !(m < 0.05) }'
}
# seen_as SHOT: what SHOT of E2E_TMP holds, for a failure's message.
seen_as() {
  echo "mean brightness $("$shot" --mean "$E2E_TMP/$1"), $("$shot" --count ff0000 "$E2E_TMP/$1") red pixels"
}
# moving: two screenshots of an output, one after the other, differ: the craft move.
moving() {
  local o
  for o in $(active_outputs); do
    capture "$o" "$E2E_TMP/a.png" && capture "$o" "$E2E_TMP/b.png" &&
      ! cmp -s "$E2E_TMP/a.png" "$E2E_TMP/b.png" && return 0
  done
  return 1
}
output_listed() { swaymsg -t get_outputs | grep -q "\"name\": \"$1\""; }
# change COMMAND...: has sway change an output, then waits until every active output is covered
# and the craft move.
change() {
  swaymsg "$*" >/dev/null || fail "sway refused: $*"
  alive "$CORVANTA_PID" || fail "the run ended after '$*': $(tail -n 3 "$E2E_TMP/corvanta.err")"
  local o
  for o in $(active_outputs); do
    wait_for 10 covered "$o" || fail "$o is not covered after '$*': $(seen_as cover.png)"
  done
  if [[ -n $(active_outputs) ]]; then
    wait_for 10 moving || fail "the craft do not move after '$*'"
  fi
}
# end_through_about: one more key closes the About box, and the run ends with status 0.
end_through_about() {
  wait_for 20 about_seen || fail "no About box: $(tail -n 3 "$E2E_TMP/corvanta.err")"
  alive "$CORVANTA_PID" || fail "the run ended before its About box closed"
  input key s
  wait_for 10 not_alive "$CORVANTA_PID" || fail "the key did not close the About box"
  local status=0
  wait "$CORVANTA_PID" || status=$?
  CORVANTA_PID=
  ((status == 0)) || fail "the run ended with status $status"
  ! grep -q 'error [0-9]*:' "$E2E_TMP/corvanta.err" ||
    fail "a protocol error: $(grep 'error [0-9]*:' "$E2E_TMP/corvanta.err")"
}

[[ $row == scale-mode ]] || "$tools/corvanta-protect" sail4fun ||
  fail "could not write a protected CONTROL.INI"
start_corvanta "$bin"
wait_for 10 covered HEADLESS-1 || fail "the output is not covered ($(seen_as cover.png)): $(cat "$E2E_TMP/corvanta.err")"
wait_for 10 moving || fail "the craft do not move"

case $row in
  scale-mode)
    change output HEADLESS-1 scale 2
    change output HEADLESS-1 mode 1024x768
    input key l
    ;;
  locked)
    change output HEADLESS-1 mode 1024x768
    change output HEADLESS-1 scale 2
    change output HEADLESS-1 disable
    change output HEADLESS-1 enable
    input key space
    wait_for 10 prompt_seen || fail "no unlock prompt after a key"
    input type sail4fun
    ;;
  locked-two)
    output_listed HEADLESS-2 || fail "sway made no second output"
    change output HEADLESS-1 disable
    change output HEADLESS-1 enable
    change output HEADLESS-2 disable
    change output HEADLESS-2 enable
    input key space
    wait_for 10 prompt_seen || fail "no unlock prompt after a key"
    input type sail4fun
    ;;
esac
end_through_about
echo "1 passed, 0 failed"
