#!/usr/bin/env bash
# make_install_test.sh SOURCE_DIR BUILD_DIR: the Makefile's own `make install PREFIX=…` and
# `make uninstall PREFIX=…`, run as a user runs them from a Debian shell (make's recipes in dash),
# into prefixes of three kinds: one that is not there yet, an empty one, and one that other
# programs use already, with a desktop database and an icon cache. Both end with status 0, the
# install refreshes the desktop's caches, and after the uninstall each prefix is exactly as it was:
# every path, its type, mode and content.
set -euo pipefail
src=$1
build=$2

for tool in make dash update-desktop-database gtk-update-icon-cache sha256sum; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
failed=0

source "$(dirname "$0")/keep_install_record.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; restore_install_record' EXIT
keep_install_record "$build"
# A make of its own, not one of the make that may have started the tests.
unset MAKEFLAGS MFLAGS MAKELEVEL

# Every path under $1 with its type and mode, and each file's content; nothing when it is not there.
snapshot() {
  [[ -e $1 ]] || return 0
  (cd "$1" && find . -printf '%P %y %m\n' | sort &&
   find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}
# The test's build is made already: `-o build` takes make's build step as done, so that the
# targets' own recipes run and the test's build stays as it is.
run_make() { make -C "$src" -o build SHELL=/bin/dash BUILD="$build" "$@"; }

# lived_in PREFIX: a prefix that other programs use, with a desktop database and an icon cache.
lived_in() {
  mkdir -p "$1/bin" "$1/share/applications" "$1/share/icons/hicolor/32x32/apps" "$1/share/man/man6"
  printf '#!/bin/sh\n' >"$1/bin/other"
  chmod 755 "$1/bin/other"
  printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other %%f\nMimeType=text/x-other;\n' \
    >"$1/share/applications/other.desktop"
  cp "$(dirname "$0")/../../docs/about.png" "$1/share/icons/hicolor/32x32/apps/other.png"
  update-desktop-database -q "$1/share/applications"
  gtk-update-icon-cache -q -t -f "$1/share/icons/hicolor"
}

while IFS='|' read -r kind prepare; do
  prefix="$work/$kind root/usr"  # a space in the path, as a user's folder may have
  mkdir -p "$work/$kind root"
  $prepare "$prefix"
  before=$(snapshot "$prefix")
  out=$(run_make install PREFIX="$prefix" 2>&1) || { fail "$kind: make install failed: $out"; continue; }
  [[ -x $prefix/bin/corvanta && -f $prefix/share/applications/mimeinfo.cache &&
     -f $prefix/share/icons/hicolor/icon-theme.cache ]] ||
    fail "$kind: make install left no program, desktop database or icon cache: $out"
  out=$(run_make uninstall PREFIX="$prefix" 2>&1) || { fail "$kind: make uninstall failed: $out"; continue; }
  after=$(snapshot "$prefix")
  if [[ $after != "$before" ]]; then
    fail "$kind: make uninstall did not leave the prefix as it was before the install:"
    diff <(echo "$before") <(echo "$after") >&2 || true
  fi
done <<'CASES'
absent|:
empty|mkdir -p
lived-in|lived_in
CASES

(( failed == 0 )) || exit 1
echo "make install and make uninstall in dash: each prefix as it was before"
