#!/usr/bin/env bash
# The benchmark's floor clients show what bench/measure-saver measures them for: one row a run.
#   floor_run.sh BENCH-FOLDER SHOT-TOOL ROW
#   x11   the start-up probe sees the X11 floor map a full-screen window, and a second floor's
#         cover holds two craft and a shout box, and its craft move
#   sway  the Wayland floor covers a headless sway's output in black
# Skipped (status 77) where sway, grim or root is missing (sway).
set -euo pipefail
bench=$(realpath "$1")
shot=$(realpath "$2")
row=$3
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"

case $row in
  x11)
    e2e_setup 640x480x24
    out=$("$bench/startup_probe" "$bench/corvanta-floor-x11") ||
      fail "the probe saw no full-screen window of the floor"
    [[ $out =~ ^[0-9]+\.[0-9]$ ]] || fail "the probe printed '$out', not milliseconds"

    "$bench/corvanta-floor-x11" &
    stop_at_exit $!
    cover=
    wait_for 20 found cover "Corvanta floor" || fail "no floor window"
    read -r w h < <(window_size "$cover")
    [[ "$w $h" == "640 480" ]] || fail "the floor's cover is $w x $h, not the screen"
    # children: the geometry (WxH+X+Y) of each of the cover's children, in the server's order.
    children() { xwininfo -children -id "$cover" | awk '/^ +0x/ {print $(NF - 1)}'; }
    craft() { children | grep '^32x32+'; }
    before=$(craft)
    [[ $(wc -l <<<"$before") == 2 && $(children | grep -c '^240x20+') == 1 ]] ||
      fail "the cover holds $(children | tr '\n' ' '), not two craft and a shout box"
    moved() { [[ $(craft) != "$before" ]]; }
    wait_for 20 moved || fail "the floor's craft do not move"
    ;;
  sway)
    command -v grim >/dev/null || { echo "SKIP: no grim"; exit 77; }
    sway_namespaces "$0" "$bench" "$shot" "$row"
    start_sway 1
    "$bench/corvanta-floor-wayland" &
    stop_at_exit $!
    # Black but for two craft and a shout box: nothing of sway's grey (0.25).
    covered() {
      grim -o HEADLESS-1 "$E2E_TMP/shot.png" 2>/dev/null &&
        awk -v m="$("$shot" --mean "$E2E_TMP/shot.png")" 'BEGIN { exit !(m < 0.05) }'
    }
    wait_for 20 covered || fail "the Wayland floor did not cover the output"
    ;;
  *) fail "no row $row" ;;
esac
echo PASS
