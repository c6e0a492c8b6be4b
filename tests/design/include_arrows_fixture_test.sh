#!/usr/bin/env bash
# Runs the include-arrow check on the fixture tree, which breaks the table on purpose: the check
# must fail and print exactly the forbidden arrows listed in expected.txt, and none of the
# allowed ones.
# usage: include_arrows_fixture_test.sh CHECK-SCRIPT FIXTURE-TREE
set -uo pipefail
check=${1:?usage: include_arrows_fixture_test.sh CHECK-SCRIPT FIXTURE-TREE}
fixture=${2:?usage: include_arrows_fixture_test.sh CHECK-SCRIPT FIXTURE-TREE}

out=$(bash "$check" "$fixture")
rc=$?
if [[ $rc -ne 1 ]]; then
  echo "the check exited with $rc on a tree with forbidden arrows; it should exit with 1"
  printf '%s\n' "$out"
  exit 1
fi
diff -u --label expected "$fixture/expected.txt" --label printed <(printf '%s\n' "$out")
