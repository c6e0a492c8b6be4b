# shellcheck shell=bash
# Every install from a build folder writes that folder's install manifest, and scripts/install
# writes its install_made.txt there too. The tests that install from the test build (the install
# tests and the screen-saver hosts' e2e rows) run at the same time, so each holds the build's
# install lock from keep_install_record to restore_install_record: one install at a time, and
# each one's uninstall reads its own manifest.
#
# keep_install_record BUILD_DIR takes the lock and puts the record of an earlier real
# `make install` aside; restore_install_record (the test's exit handler) puts it back and lets the
# lock go, so that `make uninstall` still removes that install after the tests. Sourced.
keep_install_record() {
  KEPT_RECORD_BUILD=$1
  exec {KEPT_RECORD_LOCK}>"$KEPT_RECORD_BUILD/install-record.lock"
  flock "$KEPT_RECORD_LOCK"
  KEPT_RECORD=$(mktemp -d)
  local file
  for file in install_manifest.txt install_made.txt; do
    [[ ! -e $KEPT_RECORD_BUILD/$file ]] || mv "$KEPT_RECORD_BUILD/$file" "$KEPT_RECORD/"
  done
}
restore_install_record() {
  [[ -n ${KEPT_RECORD:-} ]] || return 0
  rm -f "$KEPT_RECORD_BUILD/install_manifest.txt" "$KEPT_RECORD_BUILD/install_made.txt"
  local file
  for file in "$KEPT_RECORD"/*; do
    [[ ! -e $file ]] || mv "$file" "$KEPT_RECORD_BUILD/"
  done
  rm -rf "$KEPT_RECORD"
  KEPT_RECORD=
  exec {KEPT_RECORD_LOCK}>&-
}
