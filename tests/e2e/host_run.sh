#!/usr/bin/env bash
# The saver inside a host's window, as screen-saver daemons and their settings previews run it:
# a stand-in parent window, the saver started with --window-id, or with XSCREENSAVER_WINDOW (and
# --root). It draws craft inside and opens no window of its own, follows the parent's size down to
# a preview and to 1 x 1, and to a new shape with the race in sight at once, ignores input,
# survives SIGSTOP and SIGCONT, ends with status 0 on SIGTERM, when the parent goes and when
# another program destroys its own window, writes no settings, and runs as several copies at once.
# A bad id ends it at once with one line on standard error.
set -euo pipefail
bin=$1
shot=$2
tools=$(dirname "$shot")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup 1280x720x24
ini_dir=$CORVANTA_WINDIR

# start_parent X Y W H: a stand-in host window; sets PARENT_PID and PARENT (its id).
start_parent() {
  rm -f "$E2E_TMP/parent.out"
  "$tools/corvanta-xparent" "$@" >"$E2E_TMP/parent.out" &
  PARENT_PID=$!
  wait_for 5 test -s "$E2E_TMP/parent.out" || fail "the stand-in parent did not start"
  PARENT=$(head -n 1 "$E2E_TMP/parent.out")
}

# Our window inside window $1, as "ID WxH+X+Y"; empty while there is none.
child_of() {
  xwininfo -id "$1" -children | awk '/"Corvanta"/ {
    for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) { print $1, $i; exit } }'
}
child_is() { [[ $(child_of "$1" | cut -d' ' -f2) == "$2" ]]; }

# The ids of mapped windows of ours that are children of the root.
our_mapped_toplevels() {
  local w
  for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xprop -id "$w" WM_CLASS 2>/dev/null | grep -qi corvanta && echo "$w"
  done
  return 0
}

# area_changes X Y W H: the area changes from what a screenshot of it shows now (the race moves).
area_changes() { wait_area_changes 15 "$shot" "$@"; }

# area_dark X Y W H: the white parent is covered by the black water (the craft are a few pixels).
area_dark() {
  "$shot" "$E2E_TMP/d.png" "$@" || return 1
  awk -v m="$("$shot" --mean "$E2E_TMP/d.png")" 'BEGIN { exit !(m < 0.2) }'
}

# The craft windows of ours inside window $1 that are on the screen, as lines "SIDE X Y" (the
# craft are square; the shout box is wider than high).
shown_craft() {
  local ours w
  ours=$(child_of "$1" | cut -d' ' -f1)
  [[ -n $ours ]] || return 0
  for w in $(xwininfo -id "$ours" -children | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$w" 2>/dev/null | awk '/Map State: IsViewable/ {m = 1} /^ +Width:/ {w = $2}
      /^ +Height:/ {h = $2} /Relative upper-left X:/ {x = $4} /Relative upper-left Y:/ {y = $4}
      END {if (m && w == h) print w, x, y}'
  done
}
# craft_inside PARENT W H: a craft shows inside the top left W x H of window PARENT.
craft_inside() {
  shown_craft "$1" | awk -v W="$2" -v H="$3" '$2 < W && $3 < H && $2 + $1 > 0 && $3 + $1 > 0 {f = 1}
    END {exit !f}'
}
# all_craft_not_of PARENT SIDE: the four craft show in PARENT, none of them SIDE pixels: each has
# been drawn since the pictures changed size.
all_craft_not_of() { shown_craft "$1" | awk -v s="$2" '$1 != s {n++} END {exit !(n == 4)}'; }

# ends_with_zero PID WHAT: the program ends, with status 0.
ends_with_zero() {
  wait_for 10 not_alive "$1" || fail "$2 did not end the saver"
  local status=0
  wait "$1" || status=$?
  ((status == 0)) || fail "$2: exit status $status; $(cat "$E2E_TMP/corvanta.err")"
}

# ---- --window-id: drawing inside, no window of our own, input ignored ------------------------
start_parent 100 100 640 360
start_corvanta "$bin" --window-id "$PARENT"
wait_for 10 child_is "$PARENT" 640x360+0+0 || fail "no saver window of 640x360 inside the parent"
wait_for 10 area_dark 100 100 640 360 || fail "the parent's area is not black water"
area_changes 100 100 640 360 || fail "nothing moves inside the parent"
[[ -z $(our_mapped_toplevels) ]] || fail "a top-level window of ours appeared: $(our_mapped_toplevels)"
# Input, then the parent's change of size: the saver follows the parent only once it has taken
# every event before, the input among them.
xdotool mousemove 300 250 mousemove 400 300 click 1 key shift

# ---- the parent's size: a preview, 1 x 1, and back ------------------------------------------
xdotool windowsize "$PARENT" 300 200
wait_for 10 child_is "$PARENT" 300x200+0+0 || {
  alive "$CORVANTA_PID" || fail "input ended a run in a host's window"
  fail "did not follow the parent to 300x200: $(child_of "$PARENT")"
}
alive "$CORVANTA_PID" || fail "input ended a run in a host's window"
! has_window About || fail "an About box opened in a host's window"
wait_for 10 area_dark 100 100 300 200 || fail "the 300x200 parent is not black water"
xdotool windowsize "$PARENT" 1 1
wait_for 10 child_is "$PARENT" 1x1+0+0 || fail "did not follow the parent to 1x1: $(child_of "$PARENT")"
xdotool windowsize "$PARENT" 640 360
wait_for 10 child_is "$PARENT" 640x360+0+0 || {
  alive "$CORVANTA_PID" || fail "a 1x1 window ended the saver"
  fail "did not follow the parent back to 640x360"
}
area_changes 100 100 640 360 || fail "nothing moves after the parent grew again"

# ---- stopped and continued, then SIGTERM ----------------------------------------------------
kill -STOP "$CORVANTA_PID"
wait_for 10 process_stopped "$CORVANTA_PID" || fail "the saver did not stop"
kill -CONT "$CORVANTA_PID"
area_changes 100 100 640 360 || fail "nothing moves after SIGSTOP and SIGCONT"
kill -TERM "$CORVANTA_PID"
ends_with_zero "$CORVANTA_PID" SIGTERM
CORVANTA_PID=
kill "$PARENT_PID"

# ---- a new shape: the race goes on where it was, and shows at once ---------------------------
# A tall window has water as tall at its share of the screen; the yachts start at its bottom, far
# below the water of a wide preview at that one's share.
start_parent 0 0 640 720
start_corvanta "$bin" --window-id "$PARENT"
wait_for 10 child_is "$PARENT" 640x720+0+0 || fail "no saver window of 640x720 inside the parent"
wait_for 10 craft_inside "$PARENT" 640 720 || fail "no craft inside the 640x720 parent"
side=$(shown_craft "$PARENT" | awk '{print $1; exit}')
xdotool windowsize "$PARENT" 320 200
# The craft as first drawn after the resize, at their new size, show the race where it was.
wait_for 10 all_craft_not_of "$PARENT" "$side" ||
  fail "the craft were not drawn after the resize to 320x200: $(shown_craft "$PARENT")"
craft_inside "$PARENT" 320 200 ||
  fail "no craft inside the parent at the first drawing after the resize: $(shown_craft "$PARENT")"
kill -TERM "$CORVANTA_PID"
ends_with_zero "$CORVANTA_PID" "SIGTERM (after a new shape)"
CORVANTA_PID=
kill "$PARENT_PID"

# ---- XSCREENSAVER_WINDOW, with --root as the daemon starts modules; the parent's end ---------
start_parent 0 0 1280 720
XSCREENSAVER_WINDOW=$PARENT start_corvanta "$bin" --root
wait_for 10 child_is "$PARENT" 1280x720+0+0 || fail "no saver window inside XSCREENSAVER_WINDOW"
area_changes 0 0 1280 720 || fail "nothing moves inside XSCREENSAVER_WINDOW"
kill -USR1 "$PARENT_PID"  # the parent destroys its window
ends_with_zero "$CORVANTA_PID" "the parent's destruction"
CORVANTA_PID=
kill "$PARENT_PID"

# ---- the saver's own window inside the host's, destroyed by another program ------------------
start_parent 100 100 640 360
start_corvanta "$bin" --window-id "$PARENT"
wait_for 10 child_is "$PARENT" 640x360+0+0 || fail "no saver window of 640x360 inside the parent"
"$tools/corvanta-xhostile" destroy "$(child_of "$PARENT" | cut -d' ' -f1)" >/dev/null ||
  fail "corvanta-xhostile failed"
ends_with_zero "$CORVANTA_PID" "the saver window's destruction"
CORVANTA_PID=
kill "$PARENT_PID"

# ---- a 1 x 1 window from the start; two copies at once, each in its own window ----------------
start_parent 10 10 1 1
start_corvanta "$bin" --window-id "$PARENT"
tiny=$CORVANTA_PID
tiny_parent=$PARENT_PID
tiny_window=$PARENT
wait_for 10 child_is "$tiny_window" 1x1+0+0 || fail "no saver window in the 1x1 parent"
start_parent 700 400 300 200
XSCREENSAVER_WINDOW=$PARENT start_corvanta "$bin"
wait_for 10 child_is "$PARENT" 300x200+0+0 || fail "the second copy drew nothing"
# The 1x1 copy still answers: it follows its parent's next change of size.
xdotool windowsize "$tiny_window" 2 2
wait_for 10 child_is "$tiny_window" 2x2+0+0 || {
  alive "$tiny" || fail "the copy in a 1x1 window ended"
  fail "the copy in a 1x1 window did not follow its parent to 2x2"
}
alive "$CORVANTA_PID" || fail "the second copy ended"
kill -TERM "$tiny" "$CORVANTA_PID"
ends_with_zero "$tiny" "SIGTERM (1x1 copy)"
ends_with_zero "$CORVANTA_PID" "SIGTERM (second copy)"
CORVANTA_PID=
kill "$PARENT_PID" "$tiny_parent"

[[ ! -e $ini_dir ]] || fail "a run in a host's window wrote settings: $(ls -A "$ini_dir")"

# ---- --root alone: the root window itself --------------------------------------------------
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
start_corvanta "$bin" --root
wait_for 10 child_is "$root" 1280x720+0+0 || fail "no saver window on the root window"
kill -TERM "$CORVANTA_PID"
ends_with_zero "$CORVANTA_PID" "SIGTERM (--root)"
CORVANTA_PID=

# ---- bad ids: one line on standard error, a status that is not 0, no window ------------------
bad_id() {
  local status=0
  timeout 10 env "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  ((status != 0 && status != 124)) || fail "$*: exit status $status"
  [[ $(wc -l <"$E2E_TMP/err") -eq 1 ]] || fail "$*: not one line on standard error: $(cat "$E2E_TMP/err")"
  grep -q '^corvanta: .*window' "$E2E_TMP/err" || fail "$*: said $(cat "$E2E_TMP/err")"
  [[ -z $(our_mapped_toplevels) ]] || fail "$*: a window of ours appeared"
}
bad_id "$bin" --window-id 0x7ffff00
bad_id "$bin" --window-id 12345
bad_id "$bin" --window-id nonsense
bad_id "$bin" --window-id "$root"x
bad_id XSCREENSAVER_WINDOW=0x7ffff00 "$bin" --root
bad_id XSCREENSAVER_WINDOW=junk "$bin"
[[ ! -e $ini_dir ]] || fail "a bad id wrote settings"
echo "1 passed, 0 failed"
