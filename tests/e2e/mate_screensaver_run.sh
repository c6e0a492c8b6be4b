#!/usr/bin/env bash
# mate-screensaver runs Corvanta as its single theme: activated, the module draws the race into
# the saver's window and animates; deactivated, it ends; it writes nothing. mate-screensaver runs
# modules only from its own folders, so the test gives it a private view of one (a bind mount in
# a mount namespace of its own) holding the installed module, rather than installing into the
# system; the theme comes from XDG_DATA_DIRS and the settings from a private keyfile.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${1:-} == --inside ]]; then
  # In the private mount namespace and session bus: everything else is set up already.
  shift
  bin=$1 shot=$2
  # shellcheck source=hosts-lib.sh
  source "$here/hosts-lib.sh"
  trap stop_started EXIT
  mount --bind "$MODULE_DIR" "$HOST_MODULE_DIR" || fail "no bind mount over $HOST_MODULE_DIR"

  mate-screensaver --no-daemon --debug >"$E2E_TMP/mate-screensaver.log" 2>&1 &
  saver=$!
  stop_at_exit "$saver"
  wait_for 10 mate-screensaver-command --query \
    || fail "mate-screensaver did not start: $(tail -n 20 "$E2E_TMP/mate-screensaver.log")"

  mate-screensaver-command --activate >/dev/null \
    || fail "mate-screensaver-command --activate: failed"
  if ! wait_for 10 host_module_pid "$saver"; then
    log=$E2E_TMP/mate-screensaver.log
    grep -q 'Starting job' "$log" || fail "mate-screensaver started no module: $(tail -n 20 "$log")"
    fail "the module ended at once; mate-screensaver's log: $(grep -E \
      'job|Job|obscured|unlock|command' "$log" | tail -n 20)"
  fi
  module=$(host_module_pid "$saver") || fail "the module ended at once"
  stop_at_exit "$module"
  check_module_draws "$module" "$shot"
  alive "$module" || fail "the module ended while mate-screensaver was active"

  mate-screensaver-command --deactivate >/dev/null \
    || fail "mate-screensaver-command --deactivate: failed"
  wait_for 5 not_alive "$module" \
    || fail "the module kept running after mate-screensaver deactivated"
  alive "$saver" || fail "mate-screensaver ended: $(tail -n 20 "$E2E_TMP/mate-screensaver.log")"
  exit 0
fi

bin=$1 shot=$2 build=$3
# shellcheck source=hosts-lib.sh
source "$here/hosts-lib.sh"
need_programs mate-screensaver mate-screensaver-command dbus-run-session unshare gsettings
e2e_setup 1280x720x24
install_corvanta "$build" "$bin" "$E2E_TMP/prefix"
# mate-screensaver passes its modules HOME and little else (no CORVANTA_WINDIR, no XDG folders),
# so the module's settings folder is the one under this private home.
export HOST_HOME=$E2E_TMP/home
mkdir -p "$HOST_HOME/windir"
export HOME=$HOST_HOME CORVANTA_WINDIR=$HOST_HOME/windir

# The folder mate-screensaver takes modules from: XScreenSaver's, where the module installs, or
# else its own.
if [[ -d /usr/libexec/xscreensaver ]]; then
  export HOST_MODULE_DIR=/usr/libexec/xscreensaver
else
  export HOST_MODULE_DIR=/usr/lib/mate-screensaver/mate-screensaver
  [[ -d $HOST_MODULE_DIR ]] || fail "mate-screensaver has no module folder at $HOST_MODULE_DIR"
fi
# The installed module is a relative link to bin/corvanta, which the private view of the module
# folder would break: that view holds the program itself.
export MODULE_DIR=$E2E_TMP/module-view
mkdir -p "$MODULE_DIR"
cp -L "$MODULE" "$MODULE_DIR/corvanta"

# The installed theme runs the module from its folder; in the private view that folder is
# HOST_MODULE_DIR, as for a package installed into /usr.
grep -qx 'Categories=Screensaver;' "$THEME" \
  || fail "the theme is not a Screensaver: $(cat "$THEME")"
grep -Eq '^TryExec=/.*/libexec/xscreensaver/corvanta$' "$THEME" \
  || fail "the theme's TryExec is not the module: $(grep TryExec "$THEME")"
grep -Eq '^Exec=/.*/libexec/xscreensaver/corvanta( |$)' "$THEME" \
  || fail "the theme's Exec is not the module: $(grep '^Exec' "$THEME")"
mkdir -p "$E2E_TMP/data/applications/screensavers"
sed -E "s#^(Exec|TryExec)=/.*/libexec/xscreensaver/corvanta#\\1=$HOST_MODULE_DIR/corvanta#" \
  "$THEME" >"$E2E_TMP/data/applications/screensavers/corvanta.desktop"
export XDG_DATA_DIRS=$E2E_TMP/data:/usr/share
# A MATE session says which desktop it is; the theme, like MATE's own, shows only there.
export XDG_CURRENT_DESKTOP=MATE

# Its settings: this theme alone, no lock.
export GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME=$E2E_TMP/config
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<'KEYS'
[org/mate/screensaver]
mode='single'
themes=['screensavers-corvanta']
lock-enabled=false
idle-activation-enabled=false
KEYS
[[ $(gsettings get org.mate.screensaver themes) == "['screensavers-corvanta']" ]] \
  || fail "the private settings do not reach gsettings"

export E2E_TMP NO_AT_BRIDGE=1
unset DBUS_SESSION_BUS_ADDRESS
namespace=(unshare -m --propagation private)
(($(id -u) == 0)) || namespace=(unshare -r -m --propagation private)
"${namespace[@]}" dbus-run-session -- bash "$here/mate_screensaver_run.sh" --inside "$bin" "$shot" \
  2>"$E2E_TMP/inside.err" || {
  status=$?
  grep -v "fd limit" "$E2E_TMP/inside.err" >&2
  fail "the run in the private namespace ended with status $status"
}
check_nothing_written
echo "1 passed, 0 failed"
