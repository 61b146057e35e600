#!/usr/bin/env bash
# Runs vexo on the bundled model liquid in BUILD/example-run, a fresh
# directory, and compares the result with the known answer. In a terminal the
# run shows its live status screen; anywhere else it runs unattended.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
example=$(cd "$(dirname "$0")/../examples/model-liquid" && pwd)
run="$build/example-run"

rm -rf "$run"
mkdir -p "$run"
cp "$example/model.ini" "$example/model.iff" "$run/"
cd "$run"

status=0
if [ -t 0 ] && [ -t 1 ]; then "$build/bin/vexo" model.ini || status=$?
else "$build/bin/vexo" model.ini </dev/null || status=$?
fi
# 1 is vexo's status for a run that reached NMCS.
if [ "$status" -ne 1 ] && [ "$status" -ne 0 ]; then exit "$status"; fi
[ -s final.gr ] || exit 1

echo
echo "Results in $run:"
echo "  start.gr   G(R) of the direct sine transform of the data"
echo "  final.gr   the reconstructed (averaged) G(R), its difference from start.gr, and g(R)"
echo "  final.iff  F(Q) of the reconstruction and its difference from the data"
echo "  model.gr   the state to continue from: run \"$build/bin/vexo model.ini\" in $run to go on"
echo "  run-info.txt  what produced them: version, date, settings, the data file's SHA-256, the counts and terms"
compare="$build/bin/vexo-compare-gr"
if [ ! -x "$compare" ]; then
    echo "(The comparison with the true G(R) needs vexo-compare-gr, which is built with CLI11.)"
    exit 0
fi
echo "RMS deviation from the true G(R), 0 < R <= 20 A:"
echo "  direct transform: $("$compare" "$example/true.gr" start.gr)"
echo "  reconstruction:   $("$compare" "$example/true.gr" final.gr)"
