#!/usr/bin/env bash
# readme_options_test.sh CORVANTA-OPTIONS README: the README's list of the options, between its
# lines "<!-- options..." and "<!-- /options -->", is the one that corvanta-options writes from
# the program's own table (the source of --help and of the manual page's options as well).
set -euo pipefail
tool=$1
readme=$2
written=$("$tool" markdown -)
listed=$(awk '/^<!-- \/options -->/ {inside = 0} inside {print} /^<!-- options/ {inside = 1}' \
         "$readme")
[[ -n $listed ]] || { echo "FAIL: $readme has no list of the options between its markers" >&2; exit 1; }
if [[ $listed != "$written" ]]; then
  echo "FAIL: $readme's options are not the program's; replace the list with what" >&2
  echo "\`$tool markdown -\` writes. The difference (README first):" >&2
  diff <(echo "$listed") <(echo "$written") >&2 || true
  exit 1
fi
echo "1 passed, 0 failed"
