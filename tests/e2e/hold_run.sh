#!/usr/bin/env bash
# What a desktop does on an ordinary day, against a running saver: one row of the table below a
# run. After each attack, within a second, the saver must still hold the screen: another client
# cannot grab the keyboard, keys typed at another program's window do not reach it, and that
# window's area shows black. Unprotected rows check that keys meant to wake the saver never reach
# a window the user cannot see, and still end the run.
#   hold_run.sh CORVANTA SHOT-TOOL ROW
set -euo pipefail
bin=$1
shot=$2
row=$3
tools=$(dirname "$shot")
xprobe=$tools/corvanta-xprobe
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

#  row             window manager at start  protected
rows="
wm-killed          openbox                  yes
wm-started         none                     yes
wm-replaced        openbox                  yes
unmap              openbox                  yes
minimise           openbox                  yes
close              openbox                  yes
move               none                     yes
override           openbox                  yes
raiser             none                     yes
screen-added       none                     yes
stop-cont          none                     yes
reparent-destroy   none                     yes
reparent-hide      openbox                  yes
reparent-grab      none                     yes
shape              none                     yes
child              none                     yes
prompt-unmap       none                     yes
prompt-move        openbox                  yes
prompt-reparent    none                     yes
prompt-shape       none                     yes
prompt-destroy     none                     yes
new-window         openbox                  no
focus-thief        none                     no
held-at-start      none                     no
"
read -r _ wm protected < <(grep -E "^$row " <<<"$rows") || fail "no row $row"

e2e_setup 1280x720x24
export PROBE_LOG=$E2E_TMP/probe-keys.log
: >"$PROBE_LOG"
start_wm() {
  start_openbox "$E2E_TMP/openbox.log" --replace || fail "no openbox"
}
# Another program's window where a saver run shows only black: X Y W H, and its kind.
start_probe() {
  "$xprobe" "$1" 20 20 200 200 &
  stop_at_exit $!
  wait_for 5 has_window "probe-$1" || fail "no probe-$1 window"
}
# Within a second, a look at the probe's area finds it dark. The probe windows are white; a passing
# craft covers only a few per cent of the area.
area_is_black() { "$xprobe" dark 20 20 200 200; }
keys_reach_probe() {
  local before
  before=$(wc -l <"$PROBE_LOG")
  xdotool windowfocus "$(window_named "probe-$1")" 2>/dev/null || true
  xdotool type --delay 20 ls
  xdotool key Return
  sleep 0.5
  (($(wc -l <"$PROBE_LOG") > before))
}
saver_window() { xdotool search --onlyvisible --name '^Corvanta$' | head -n 1; }

# The probe is there before the window manager starts, as the windows of a desktop are.
[[ $row == new-window ]] || start_probe window
[[ $wm == openbox ]] && start_wm
if [[ $protected == yes ]]; then
  "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
fi
if [[ $row == held-at-start ]]; then
  # Another program holds the keyboard and the pointer as the run starts, for two seconds.
  "$tools/corvanta-xhostile" hold 2 &
  stop_at_exit $!
  sleep 0.3
fi
start_corvanta "$bin"
wait_for 10 has_window Corvanta || fail "no saver window"
wait_for 5 "$xprobe" grab || fail "the saver did not take the keyboard"
saver=$(saver_window)
kind=window

case $row in
  wm-killed) kill "$OPENBOX_PID" ;;
  wm-started) start_wm ;;
  wm-replaced)
    start_wm
    xdotool key super+d
    ;;
  unmap) xdotool windowunmap "$saver" ;;
  minimise) xdotool windowminimize "$saver" ;;
  close) xdotool windowclose "$saver" ;;
  move) xdotool windowmove "$saver" 300 300 ;;
  override | raiser)
    kind=$row
    start_probe "$row"
    ;;
  screen-added) xrandr --setmonitor corvanta-test 640/169x720/190+640+0 none >/dev/null ;;
  prompt-*)
    # The unlock prompt, attacked as the saver's own window can be: it comes back where it was,
    # whole, and the password typed still ends the run.
    xdotool key space
    wait_for 5 has_window パスワード || fail "no unlock prompt after a key"
    sleep 0.5
    prompt=$(window_named パスワード)
    place=$(xwininfo -id "$prompt" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                                         /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
    case $row in
      prompt-unmap) xdotool windowunmap "$prompt" ;;
      prompt-move) xdotool windowmove "$prompt" 3000 3000 ;;
      prompt-reparent) "$tools/corvanta-xhostile" reparent-hide "$prompt" & stop_at_exit $! ;;
      prompt-shape) "$tools/corvanta-xhostile" shape "$prompt" ;;
      prompt-destroy) "$tools/corvanta-xhostile" destroy "$prompt" ;;
    esac
    sleep 0.5
    prompt_back() {
      # A prompt made again is another window.
      prompt=$(window_named パスワード)
      [[ -n $prompt ]] || return 1
      xwininfo -id "$prompt" | grep -q 'Map State: IsViewable' || return 1
      xwininfo -shape -id "$prompt" | grep -q 'No window shape defined' || return 1
      [[ $(xwininfo -id "$prompt" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                 /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}') == "$place" ]] || return 1
      # shellcheck disable=SC2086  # the words of $place are the area
      "$shot" "$E2E_TMP/prompt.png" $place || return 1
      awk -v m="$("$shot" --mean "$E2E_TMP/prompt.png")" 'BEGIN { exit !(m > 0.5) }'
    }
    wait_for 3 prompt_back || fail "$row: the prompt is not back, whole, where it was"
    "$xprobe" grabbed >/dev/null || fail "$row: another client could grab the keyboard"
    xdotool type sail4fun
    wait_for 5 has_window About || fail "$row: the password did not end the run"
    wait_for 12 not_alive "$CORVANTA_PID" || fail "$row: the program did not end"
    echo "1 passed, 0 failed"
    exit 0
    ;;
  reparent-destroy | reparent-hide | shape | child)
    # What `xdotool windowreparent`, then killing the new parent's owner, does, only faster.
    "$tools/corvanta-xhostile" "$row" "$saver" &
    stop_at_exit $!
    sleep 0.5
    ;;
  reparent-grab)
    # The saver's window hidden with its new parent, and the keyboard asked for in that instant.
    "$tools/corvanta-xhostile" reparent-grab "$saver" || fail "$row: another client got the keyboard"
    sleep 0.5
    ;;
  stop-cont)
    kill -STOP "$CORVANTA_PID"
    sleep 1
    kill -CONT "$CORVANTA_PID"
    ;;
  held-at-start)
    # Letting go of a grab is no input of the user's: the run takes the keyboard and stays.
    sleep 3
    alive "$CORVANTA_PID" || fail "the release of another program's grab ended the run"
    "$xprobe" grabbed >/dev/null || fail "the saver did not take the keyboard once it was free"
    xdotool key l
    wait_for 5 has_window About || fail "a key did not end the run"
    xdotool key s
    wait_for 5 not_alive "$CORVANTA_PID" || fail "the run did not end after the About box"
    echo "1 passed, 0 failed"
    exit 0
    ;;
  new-window | focus-thief)
    kind=$([[ $row == new-window ]] && echo window || echo thief)
    start_probe "$kind"
    sleep 0.5
    # One key wakes the saver (its About box shows); it must not reach the window behind.
    before=$(wc -l <"$PROBE_LOG")
    xdotool windowfocus "$(window_named "probe-$kind")" 2>/dev/null || true
    xdotool key l
    wait_for 5 has_window About || fail "a key did not end the run"
    (($(wc -l <"$PROBE_LOG") == before)) || fail "the key meant for the saver reached probe-$kind"
    xdotool key s  # any key closes the About box, and the run ends
    wait_for 5 not_alive "$CORVANTA_PID" || fail "the run did not end after the About box"
    echo "1 passed, 0 failed"
    exit 0
    ;;
esac

"$xprobe" grabbed >/dev/null || fail "$row: another client could grab the keyboard"
area_is_black || fail "$row: probe-$kind shows through the saver"
! keys_reach_probe "$kind" || fail "$row: keys reached probe-$kind"
alive "$CORVANTA_PID" || fail "$row: the protected run ended"
"$xprobe" grab >/dev/null || fail "$row: the grab was lost after the keys"
area_is_black || fail "$row: probe-$kind shows through the saver after the keys"
echo "1 passed, 0 failed"
