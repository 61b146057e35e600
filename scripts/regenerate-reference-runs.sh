#!/usr/bin/env bash
# scripts/regenerate-reference-runs.sh [BUILD_DIR]
#
# Rewrites the expected results of every stored reference run
# (tests/reference/cases/*/expected) from the vexo of BUILD_DIR (default
# build), for a deliberate change of the results. It runs the reference test
# itself in its regeneration mode, so a case is run exactly as the test runs
# it. Afterwards `git diff tests/reference` shows what changed: review it
# before committing, since every difference there is a changed result. A new
# case is a new folder with its input/ (and keys or args); this script stores
# its first results.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

cmake --build "$build" --target vexo reference_tests -j "$(nproc)"
VEXO_REGENERATE=1 "$build/tests/reference_tests" --gtest_brief=1

cd "$root"
echo
echo "Changed reference results:"
git diff --stat -- tests/reference
new=$(git ls-files --others --exclude-standard -- tests/reference)
if [ -n "$new" ]; then
  echo "New, not yet tracked:"
  echo "$new"
fi
echo
echo "Review them with: git diff tests/reference"
