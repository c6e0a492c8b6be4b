#!/usr/bin/env bash
# What a desktop does on an ordinary day, against a running saver: one row of the table below a
# run. Once the attack is carried out and the saver has answered it (its windows are on top over
# another program's window again), the saver must still hold the screen: another client cannot
# grab the keyboard, keys typed at that window do not reach it, and its area shows black.
# Unprotected rows check that keys meant to wake the saver never reach a window the user cannot
# see, and still end the run.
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
screen1-reparent-hide none                  yes
screen1-override   none                     yes
screen1-raiser     none                     yes
shape              none                     yes
child              none                     yes
craft-child        none                     yes
prompt-unmap       none                     yes
prompt-move        openbox                  yes
prompt-reparent    none                     yes
prompt-shape       none                     yes
prompt-destroy     none                     yes
prompt-frame-focus none                     yes
new-window         openbox                  no
focus-thief        none                     no
held-at-start      none                     no
setup-open         openbox                  yes
unmanaged          openbox                  yes
prompt-unmanaged   openbox                  yes
about-unmanaged    openbox                  yes
slots              none                     yes
"
read -r _ wm protected < <(grep -E "^$row " <<<"$rows") || fail "no row $row"

# The screen1- rows run on two X screens; screen1 is the display name of the second.
screen1=
if [[ $row == screen1-* ]]; then
  e2e_setup 1280x720x24 1280x720x24
  screen1=$DISPLAY.1
else
  e2e_setup 1280x720x24
fi
export PROBE_LOG=$E2E_TMP/probe-keys.log
: >"$PROBE_LOG"
start_wm() {
  start_openbox "$E2E_TMP/openbox.log" --replace || fail "no openbox"
}
# Another program's window where a saver run shows only black, at 20,20 (200 x 200), of a kind;
# its id is in probe_ids[KIND], taken once while nothing else happens (see found).
declare -A probe_ids
start_probe() {
  "$xprobe" "$1" 20 20 200 200 &
  stop_at_exit $!
  wait_for 5 found "probe_ids[$1]" "probe-$1" || fail "no probe-$1 window"
}
# Once the saver's windows are on top over the probe's area, that area is dark, on each screen. The
# probe windows are white; a passing craft covers only a few per cent of the area.
area_is_black() {
  "$xprobe" held 20 20 200 200 >"$E2E_TMP/held.out" || { cat "$E2E_TMP/held.out" >&2; return 1; }
  [[ -z $screen1 ]] && return 0
  DISPLAY=$screen1 "$xprobe" held 20 20 200 200 >"$E2E_TMP/held.out" ||
    { echo "screen 1: $(cat "$E2E_TMP/held.out")" >&2; return 1; }
}
# The probe's area as the screen shows it now, without waiting for the saver: dark.
area_shows_black() {
  "$shot" "$E2E_TMP/area.png" 20 20 200 200 &&
    awk -v m="$("$shot" --mean "$E2E_TMP/area.png")" 'BEGIN { exit !(m < 0.2) }'
}
# place_of ID: the window's place and size on the screen, as "X Y W H".
place_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                           /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}'
}
# out_of_reach TITLE PLACE: our window TITLE is shown at PLACE, in the desktop's own window and
# outside the window manager's reach (override-redirect), as each of the saver's windows stays.
out_of_reach() {
  local id info
  id=$(window_named "$1")
  [[ -n $id ]] || return 1
  info=$(xwininfo -id "$id") || return 1
  grep -q 'Map State: IsViewable' <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" &&
    xwininfo -children -id "$id" | grep -q '^ *Parent window id: .*(the root window)' &&
    [[ $(place_of "$id") == "$2" ]]
}
# state_of TITLE ID: what out_of_reach looks at, for a failure's message: of the window TITLE
# shown, else of the window ID.
state_of() {
  local id
  id=$(window_named "$1")
  id=${id:-$2}
  { xwininfo -id "$id" | grep -E 'Map State|Override'
    xwininfo -children -id "$id" | grep 'Parent window id'
    echo "at $(place_of "$id")"; } 2>&1 | tr -s ' \n' ' '
}
# maps_logged LOG: the watch of watch_maps has logged every event of the windows until now.
maps_logged() {
  local marks
  marks=$(grep -c '(_CORVANTA_E2E_WATCH)' "$1" || true)
  xprop -root -f _CORVANTA_E2E_WATCH 8s -set _CORVANTA_E2E_WATCH "$marks" || return 1
  marked() { (($(grep -c '(_CORVANTA_E2E_WATCH)' "$1" || true) > $2)); }
  wait_for 20 marked "$1" "$marks"
}
# events_of LOG KIND ID: how many KIND events of the window ID LOG has.
events_of() { windows_in "$1" "$2" | grep -cx "$(printf '0x%x' "$3")" || true; }
# The keys logged by the probes; probe_caught_up NAME: the probe has logged every event it got.
probe_keys() { grep -c '^key$' "$PROBE_LOG" || true; }
probe_caught_up() { probe_mark "${probe_ids[$1]}" "$PROBE_LOG"; }
keys_reach_probe() {
  local before
  before=$(probe_keys)
  xdotool windowfocus "${probe_ids[$1]}" 2>/dev/null || true
  xdotool type --delay 20 ls
  xdotool key Return
  probe_caught_up "$1" || fail "$row: probe-$1 did not answer its mark"
  (($(probe_keys) > before))
}
# tool_said FILE WORD: a test tool's output FILE has the line WORD.
tool_said() { grep -qx "$2" "$1"; }
# start_hostile OUT ARGS...: a hostile client that stays, once what it does is done.
start_hostile() {
  local out=$1
  shift
  "$tools/corvanta-xhostile" "$@" >"$out" &
  stop_at_exit $!
  wait_for 10 tool_said "$out" "done" || fail "$row: corvanta-xhostile $1 did not do it"
}

# The probe is there before the window manager starts, as the windows of a desktop are.
[[ $row == new-window ]] || start_probe window
if [[ -n $screen1 ]]; then
  # And one on the second screen, where the saver puts a cover of its own.
  DISPLAY=$screen1 "$xprobe" window 20 20 200 200 &
  stop_at_exit $!
  on_screen1() { [[ -n $(xdotool search --screen 1 --onlyvisible --name "^$1\$") ]]; }
  wait_for 5 on_screen1 probe-window || fail "no probe-window on screen 1"
fi
[[ $wm == openbox ]] && start_wm
if [[ $protected == yes ]]; then
  "$tools/corvanta-protect" sail4fun || fail "could not write a protected CONTROL.INI"
fi
if [[ $row == held-at-start ]]; then
  # Another program holds the keyboard and the pointer as the run starts.
  "$tools/corvanta-xhostile" hold >"$E2E_TMP/hold.out" &
  holder=$!
  stop_at_exit "$holder"
  wait_for 10 tool_said "$E2E_TMP/hold.out" held || fail "the other program did not take the keyboard"
fi
if [[ $row == setup-open ]]; then
  # Our own setup dialog is open as the run starts (what xss-lock started it beside): the run
  # covers it too, and the dialog stays open.
  "$bin" /c >"$E2E_TMP/setup.out" 2>&1 &
  setup_pid=$!
  stop_at_exit "$setup_pid"
  wait_for 10 has_window Setup || fail "no setup dialog"
fi
start_corvanta "$bin"
wait_for 10 has_window Corvanta || fail "no saver window"
wait_for 5 "$xprobe" grab || fail "the saver did not take the keyboard"
saver=
wait_for 5 found saver Corvanta || fail "no saver window"
kind=window

# A window manager takes a window it manages into a frame of its own.
framed() {
  ! xwininfo -tree -id "${probe_ids[window]}" | grep -q '^ *Parent window id: .*(the root window)'
}
case $row in
  wm-killed)
    # Openbox gives its windows back to the root as it ends.
    kill "$OPENBOX_PID"
    wait_for 10 not_alive "$OPENBOX_PID" || fail "$row: openbox did not end"
    ! framed || fail "$row: openbox did not give the probe's window back"
    ;;
  wm-started)
    start_wm
    wait_for 10 framed || fail "$row: openbox did not take the probe's window"
    "$xprobe" wm-sync || fail "$row: openbox did not answer"
    ;;
  wm-replaced)
    old_wm=$OPENBOX_PID
    start_wm
    wait_for 10 not_alive "$old_wm" || fail "$row: the first openbox did not end"
    wait_for 10 framed || fail "$row: the new openbox did not take the probe's window"
    xdotool key super+d
    "$xprobe" wm-sync || fail "$row: openbox did not answer"
    ;;
  unmap) xdotool windowunmap "$saver" ;;
  minimise)
    # A request to the window manager, which leaves windows outside its reach alone.
    xdotool windowminimize "$saver"
    "$xprobe" wm-sync || fail "$row: openbox did not answer"
    ;;
  close) xdotool windowclose "$saver" ;;
  move) xdotool windowmove "$saver" 300 300 ;;
  override | raiser)
    kind=$row
    start_probe "$row"
    ;;
  unmanaged | prompt-unmanaged | about-unmanaged)
    # Another client clears override-redirect on one of the saver's windows and unmaps it, so
    # that a map of it would go to openbox: the saver's answer must bring it back outside the
    # window manager's reach, once, where it was.
    case $row in
      unmanaged) title=Corvanta ;;
      prompt-unmanaged) title=パスワード ;;
      about-unmanaged) title=About ;;
    esac
    watch_maps "$E2E_TMP/maps.log" || fail "$row: no watch of the windows"
    if [[ $row != unmanaged ]]; then
      xdotool key space
      wait_for 10 has_window パスワード || fail "no unlock prompt after a key"
    fi
    if [[ $row == about-unmanaged ]]; then
      xdotool type sail4fun
      wait_for "$PASSWORD_WAIT" has_window About || fail "the password did not end the run"
    fi
    # The About box closes by itself 8 s after it opened, and the run ends: few steps come
    # between its showing and the attack.
    target=
    wait_for 10 found target "$title" || fail "no $title window"
    place=$(place_of "$target")
    # The watch logs this mark before any event of the attack.
    xprop -root -f _CORVANTA_E2E_ATTACK 8s -set _CORVANTA_E2E_ATTACK now
    "$tools/corvanta-xhostile" override-off "$target" >/dev/null || fail "$row: corvanta-xhostile failed"
    "$xprobe" grab >/dev/null || fail "$row: another client could grab the keyboard"
    wait_for 20 out_of_reach "$title" "$place" ||
      fail "$row: $title is not back at $place: $(state_of "$title" "$target")"
    if [[ $row == about-unmanaged ]]; then
      # Every map of the box until its end is in the log.
      wait_for 20 not_alive "$CORVANTA_PID" || fail "$row: the program did not end"
    else
      # Each sample comes once openbox has handled every request sent before it, a map of ours
      # among them: a window that openbox and the saver took from each other would be seen.
      for _ in $(seq 20); do
        "$xprobe" wm-sync || fail "$row: openbox did not answer"
        out_of_reach "$title" "$place" ||
          fail "$row: $title did not stay at $place: $(state_of "$title" "$target")"
        area_shows_black || fail "$row: probe-window shows through the saver"
      done
    fi
    maps_logged "$E2E_TMP/maps.log" || fail "$row: the watch of the windows did not answer"
    sed -n '/(_CORVANTA_E2E_ATTACK)/,$p' "$E2E_TMP/maps.log" >"$E2E_TMP/attacked.log"
    maps=$(events_of "$E2E_TMP/attacked.log" MapNotify "$target")
    ((maps == 1)) || fail "$row: $title was mapped $maps times after the attack"
    (($(events_of "$E2E_TMP/attacked.log" ReparentNotify "$target") == 0)) ||
      fail "$row: $title went into another window"
    if [[ $row == prompt-unmanaged ]]; then
      alive "$CORVANTA_PID" || fail "$row: the run ended without the password"
      ! has_window About || fail "$row: the About box showed without the password"
      xdotool type sail4fun
      wait_for "$PASSWORD_WAIT" has_window About || fail "$row: the password did not end the run"
      xdotool key s
      wait_for 12 not_alive "$CORVANTA_PID" || fail "$row: the program did not end"
    fi
    if [[ $row != unmanaged ]]; then
      echo "1 passed, 0 failed"
      exit 0
    fi
    ;;
  screen-added) xrandr --setmonitor corvanta-test 640/169x720/190+640+0 none >/dev/null ;;
  prompt-*)
    # The unlock prompt, attacked as the saver's own window can be: it comes back where it was,
    # whole, and the password typed still ends the run.
    # focus_on TITLE: another client gives the keyboard focus to our window TITLE (a caption
    # frame, which takes none of its own accord), and the server has done it.
    focus_on() {
      local target
      wait_for 10 found target "$1" || fail "$row: no window $1"
      xdotool windowfocus "$target"
      focused() { [[ $(($(xdotool getwindowfocus -f))) == $((target)) ]]; }
      wait_for 10 focused || fail "$row: $1 did not get the focus"
    }
    # The prompt on the screen, whole, at $place, and drawn: its area is bright.
    prompt_shown() {
      # A prompt made again is another window.
      prompt=$(window_named パスワード)
      [[ -n $prompt ]] || return 1
      xwininfo -id "$prompt" | grep -q 'Map State: IsViewable' || return 1
      xwininfo -shape -id "$prompt" | grep -q 'No window shape defined' || return 1
      [[ -z ${place:-} || $(place_of "$prompt") == "$place" ]] || return 1
      # shellcheck disable=SC2046  # the words are the area
      "$shot" "$E2E_TMP/prompt.png" $(place_of "$prompt") || return 1
      awk -v m="$("$shot" --mean "$E2E_TMP/prompt.png")" 'BEGIN { exit !(m > 0.5) }'
    }
    xdotool key space
    place=
    wait_for 10 prompt_shown || fail "no unlock prompt after a key"
    place=$(place_of "$prompt")
    # Each attack is carried out by the server before the wait for the prompt's return starts,
    # so the prompt seen there is the saver's answer.
    case $row in
      prompt-unmap) xdotool windowunmap "$prompt" ;;
      prompt-move) xdotool windowmove "$prompt" 3000 3000 ;;
      prompt-reparent) start_hostile "$E2E_TMP/hostile.out" reparent-hide "$prompt" ;;
      prompt-shape) "$tools/corvanta-xhostile" shape "$prompt" >/dev/null ;;
      prompt-destroy) "$tools/corvanta-xhostile" destroy "$prompt" >/dev/null ;;
      prompt-frame-focus) focus_on 'パスワード \(frame\)' ;;
    esac
    wait_for 20 prompt_shown || fail "$row: the prompt is not back, whole, where it was"
    "$xprobe" grab >/dev/null || fail "$row: another client could grab the keyboard"
    xdotool type sail4fun
    wait_for 10 has_window About || fail "$row: the password did not end the run"
    if [[ $row == prompt-frame-focus ]]; then
      # The About box's frame too: a key there closes the box. Stopped meanwhile, the saver
      # cannot close it on its own before the key is there.
      kill -STOP "$CORVANTA_PID"
      wait_for 10 process_stopped "$CORVANTA_PID" || fail "$row: the saver did not stop"
      focus_on 'About \(frame\)'
      xdotool key x
      kill -CONT "$CORVANTA_PID"
    fi
    wait_for 12 not_alive "$CORVANTA_PID" || fail "$row: the program did not end"
    status=0
    wait "$CORVANTA_PID" || status=$?
    ((status == 0)) || fail "$row: exit status $status: $(cat "$E2E_TMP/corvanta.err")"
    echo "1 passed, 0 failed"
    exit 0
    ;;
  reparent-destroy | shape)
    # What `xdotool windowreparent`, then killing the new parent's owner, does, only faster.
    "$tools/corvanta-xhostile" "$row" "$saver" >/dev/null || fail "$row: corvanta-xhostile failed"
    ;;
  reparent-hide | child)
    # The other client keeps what it made until the test ends.
    start_hostile "$E2E_TMP/hostile.out" "$row" "$saver"
    ;;
  screen1-override | screen1-raiser)
    # A pop-up, or a window that raises itself, on the second screen.
    DISPLAY=$screen1 "$xprobe" "${row#screen1-}" 20 20 200 200 &
    stop_at_exit $!
    wait_for 5 on_screen1 "probe-${row#screen1-}" || fail "$row: no probe-${row#screen1-} window"
    ;;
  screen1-reparent-hide)
    # The cover of the second screen taken into another client's window there, which is then
    # hidden: again and again, by one client after another.
    cover=
    cover_on_screen1() { cover=$(xdotool search --screen 1 --onlyvisible --class '^corvanta$'); }
    wait_for 10 cover_on_screen1 || fail "$row: no cover on screen 1"
    for round in 1 2 3; do
      start_hostile "$E2E_TMP/hostile-$round.out" reparent-hide "$cover"
      area_is_black || fail "$row: a probe shows through the saver after attack $round"
    done
    ;;
  craft-child)
    # Another client's window taken into one of the craft windows (on the screen) and shown there,
    # sized and moved to show as much as it can: hidden each time.
    craft=
    craft_on_screen() {
      craft=$(xwininfo -children -id "$saver" | awk '$0 ~ / 32x32\+/ {
                split($NF, at, "+"); if (at[2] >= 0 && at[2] < 1248 && at[3] >= 0 && at[3] < 688) {
                print $1; exit } }')
      [[ -n $craft ]]
    }
    wait_for 10 craft_on_screen || fail "$row: no craft window on the screen"
    probe=${probe_ids[window]}
    probe_hidden() { xwininfo -id "$probe" | grep -q 'Map State: IsUnMapped'; }
    xdotool windowreparent "$probe" "$craft"
    for round in 1 2 3; do
      xdotool windowmap "$probe" windowsize "$probe" 400 400 windowmove "$probe" 0 0
      wait_for 10 probe_hidden || fail "$row: probe-window stays shown inside craft $craft"
      "$xprobe" held 0 0 1280 720 >"$E2E_TMP/held.out" ||
        fail "$row: the other program shows on the screen: $(cat "$E2E_TMP/held.out")"
    done
    ;;
  reparent-grab)
    # The saver's window hidden with its new parent, and the keyboard asked for in that instant.
    "$tools/corvanta-xhostile" reparent-grab "$saver" || fail "$row: another client got the keyboard"
    ;;
  stop-cont)
    # A stopped saver answers nothing, and still holds the keyboard and covers the screen.
    kill -STOP "$CORVANTA_PID"
    wait_for 10 process_stopped "$CORVANTA_PID" || fail "$row: the saver did not stop"
    "$xprobe" grab >/dev/null || fail "$row: another client could grab the keyboard of a stopped saver"
    area_is_black || fail "$row: probe-window shows through a stopped saver"
    kill -CONT "$CORVANTA_PID"
    ;;
  slots)
    # Another client holds every connection the server takes and destroys the saver's window; the
    # window made again is given a shape with a hole before any other client can connect, which
    # must go all the same. Once the connections are given back, the window is shaped again.
    "$tools/corvanta-xhostile" slots "$saver" >"$E2E_TMP/slots.out" ||
      fail "$row: the window made again kept its shape: $(cat "$E2E_TMP/slots.out")"
    saver=
    wait_for 5 found saver Corvanta || fail "$row: no saver window once the slots were back"
    "$tools/corvanta-xhostile" shape "$saver" >/dev/null || fail "$row: corvanta-xhostile failed"
    area_is_black || fail "$row: probe-window shows through the saver"
    "$xprobe" grab >/dev/null || fail "$row: another client could grab the keyboard"
    # A key wakes the prompt and nothing else; only the password ends the run.
    xdotool key space
    wait_for 10 has_window パスワード || fail "$row: no unlock prompt after a key"
    alive "$CORVANTA_PID" || fail "$row: the protected run ended"
    area_is_black || fail "$row: probe-window shows through the saver under the prompt"
    xdotool type sail4fun
    wait_for "$PASSWORD_WAIT" has_window About || fail "$row: the password did not end the run"
    wait_for 12 not_alive "$CORVANTA_PID" || fail "$row: the program did not end"
    echo "1 passed, 0 failed"
    exit 0
    ;;
  held-at-start)
    # Letting go of a grab is no input of the user's: the run takes the keyboard and stays.
    kill -USR1 "$holder"
    wait_for 10 tool_said "$E2E_TMP/hold.out" released || fail "the other program did not let go"
    wait_for 10 "$xprobe" grab || fail "the saver did not take the keyboard once it was free"
    # The saver answers a window that shows over it only after the release, which came first.
    start_probe override
    area_is_black || fail "the saver did not come back on top of probe-override"
    alive "$CORVANTA_PID" || fail "the release of another program's grab ended the run"
    ! has_window About || fail "the release of another program's grab woke the saver"
    xdotool key l
    wait_for 10 has_window About || fail "a key did not end the run (the saver $(alive "$CORVANTA_PID" \
      && echo runs || echo ended); the keyboard: $("$xprobe" grab))"
    xdotool key s
    wait_for 5 not_alive "$CORVANTA_PID" || fail "the run did not end after the About box"
    echo "1 passed, 0 failed"
    exit 0
    ;;
  new-window | focus-thief)
    kind=$([[ $row == new-window ]] && echo window || echo thief)
    start_probe "$kind"
    # One key wakes the saver (its About box shows); it must not reach the window behind, which
    # has the focus.
    before=$(probe_keys)
    probe=${probe_ids[$kind]}
    xdotool windowfocus "$probe" 2>/dev/null || true
    probe_focused() { [[ $(($(xdotool getwindowfocus -f))) == $((probe)) ]]; }
    wait_for 10 probe_focused || fail "probe-$kind did not get the focus"
    xdotool key l
    wait_for 10 has_window About || fail "a key did not end the run"
    probe_caught_up "$kind" || fail "probe-$kind did not answer its mark"
    (($(probe_keys) == before)) || fail "the key meant for the saver reached probe-$kind"
    xdotool key s  # any key closes the About box, and the run ends
    wait_for 5 not_alive "$CORVANTA_PID" || fail "the run did not end after the About box"
    echo "1 passed, 0 failed"
    exit 0
    ;;
esac

area_is_black || fail "$row: probe-$kind shows through the saver"
"$xprobe" grab >/dev/null || fail "$row: another client could grab the keyboard"
! keys_reach_probe "$kind" || fail "$row: keys reached probe-$kind"
alive "$CORVANTA_PID" || fail "$row: the protected run ended"
"$xprobe" grab >/dev/null || fail "$row: the grab was lost after the keys"
area_is_black || fail "$row: probe-$kind shows through the saver after the keys"
if [[ $row == setup-open ]]; then
  alive "$setup_pid" || fail "$row: the setup dialog ended: $(cat "$E2E_TMP/setup.out")"
  # shellcheck disable=SC2046  # the words are the area
  "$xprobe" held $(xwininfo -id "$(xdotool search --name '^Setup$' | head -n 1)" |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2}
         /Height/{h=$2} END{print x, y, w, h}') >"$E2E_TMP/held.out" ||
    fail "$row: the setup dialog shows through the saver: $(cat "$E2E_TMP/held.out")"
fi
if [[ $row == screen1-* || $row == craft-child ]]; then
  # What the other program did leaves the lock as it was: the password, and nothing else, ends
  # the run.
  xdotool key space
  wait_for 10 has_window パスワード || fail "$row: no unlock prompt after a key"
  xdotool key ctrl+a BackSpace
  xdotool type sail4fun
  wait_for "$PASSWORD_WAIT" has_window About || fail "$row: the password did not end the run"
  wait_for 12 not_alive "$CORVANTA_PID" || fail "$row: the program did not end"
fi
echo "1 passed, 0 failed"
