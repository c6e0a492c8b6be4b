# shellcheck shell=bash
# The install tests install from the test build, which writes that build's install manifest and
# install_made.txt: keep_install_record BUILD_DIR puts those of an earlier real `make install`
# aside, and restore_install_record (the test's exit handler) puts them back, so that
# `make uninstall` still removes that install after the tests. Sourced.
keep_install_record() {
  KEPT_RECORD_BUILD=$1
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
}
