#!/usr/bin/env bash
# Runs one test program in a private X server of its own: in-xvfb.sh PROGRAM [ARGS...]
set -uo pipefail
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"
start_xvfb 1280x720x24 || exit 1
"$@"
status=$?
stop_xvfb
exit "$status"
