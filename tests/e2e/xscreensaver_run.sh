#!/usr/bin/env bash
# The XScreenSaver daemon runs Corvanta as its only module (`corvanta --root` at the installed
# module path), as an unprivileged user who follows the README's first steps from an empty home
# (a three-line ~/.xscreensaver, then the daemon): activated, the module
# draws the race into the daemon's window and animates; deactivated, it ends; it writes nothing.
set -euo pipefail
bin=$1 shot=$2 build=$3
# shellcheck source=hosts-lib.sh
source "$(dirname "$0")/hosts-lib.sh"
need_programs xscreensaver xscreensaver-command
e2e_setup 1280x720x24
setup_host_user
install_corvanta "$build" "$bin" "$E2E_TMP/prefix"

# The README's first steps, from a home with no ~/.xscreensaver and no daemon running: the
# settings file with Corvanta as the one module (at its full path, as for any PREFIX but /usr),
# then the daemon.
[[ ! -e $HOST_HOME/.xscreensaver ]] || fail "the home is not empty"
! as_host_user xscreensaver-command --time >/dev/null 2>&1 || fail "a daemon is running already"
as_host_user sh -c "cat >\"\$HOME/.xscreensaver\"" <<CONFIG
mode:		one
selected:	0
programs:	"Corvanta"  $MODULE --root  \n
CONFIG
as_host_user xscreensaver --no-splash --verbose >"$E2E_TMP/xscreensaver.log" 2>&1 &
daemon=$!
stop_at_exit "$daemon"
wait_for 10 as_host_user xscreensaver-command --time \
  || fail "the daemon did not start: $(cat "$E2E_TMP/xscreensaver.log")"

as_host_user xscreensaver-command --activate >/dev/null \
  || fail "xscreensaver-command --activate failed"
wait_for 10 host_module_pid "$daemon" \
  || fail "the daemon started no module: $(tail -n 20 "$E2E_TMP/xscreensaver.log")"
module=$(host_module_pid "$daemon") || fail "the module ended at once"
stop_at_exit "$module"
command=$(tr '\0' ' ' <"/proc/$module/cmdline") || fail "the module ended at once"
[[ $command == "$MODULE --root " ]] || fail "the daemon ran: $command"
check_module_draws "$module" "$shot"
alive "$module" || fail "the module ended while the daemon was active"

as_host_user xscreensaver-command --deactivate >/dev/null \
  || fail "xscreensaver-command --deactivate failed"
wait_for 5 not_alive "$module" \
  || fail "the module kept running after the daemon deactivated: $(tail -n 20 "$E2E_TMP/xscreensaver.log")"
alive "$daemon" || fail "the daemon ended: $(tail -n 20 "$E2E_TMP/xscreensaver.log")"
check_nothing_written
echo "1 passed, 0 failed"
