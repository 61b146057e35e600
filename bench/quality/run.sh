#!/usr/bin/env bash
# bench/quality/run.sh [BUILD_DIR] [--quick] [--jobs N]: the quality benchmark on the programs in BUILD_DIR.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="build"
if [[ $# -gt 0 && "$1" != --* ]]; then build="$1"; shift; fi
# The Debian interpreter, whose numpy and scipy are the ones installed; a python3 earlier on PATH may lack them.
exec "${PYTHON:-/usr/bin/python3}" "$here/quality.py" --build "$build" "$@"
