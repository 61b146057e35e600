#!/usr/bin/env bash
# scripts/available-targets.sh BUILD TARGET...
# Prints those of the targets that the configured build tree BUILD defines:
# a program whose library is missing is left out, as configure said.
set -euo pipefail
build=$1
shift
defined=$(cmake --build "$build" --target help 2>/dev/null | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
for target in "$@"; do
    if grep -qx -- "$target" <<<"$defined"; then echo "$target"; fi
done
