#!/usr/bin/env bash
# scripts/check-install.sh BUILD
# Installs the programs into a scratch prefix and unpacks the Debian package
# of BUILD into another; from each, vexo runs the bundled example and
# vexo-scan answers --help, as a user's would after an install.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run_example_from() {  # the bin folder and the doc folder of an installation
    local bin=$1 doc=$2 run=$scratch/run-$RANDOM
    mkdir -p "$run"
    cp "$doc/examples/model-liquid/model.ini" "$doc/examples/model-liquid/model.iff" "$run/"
    local status=0
    (cd "$run" && "$bin/vexo" model.ini </dev/null >/dev/null 2>"$run/errors") || status=$?
    [ "$status" -eq 1 ] || { echo "FAIL: $bin/vexo ended with $status: $(cat "$run/errors")" >&2; exit 1; }
    [ -s "$run/final.gr" ] || { echo "FAIL: $bin/vexo wrote no final.gr" >&2; exit 1; }
    "$bin/vexo-scan" --help >/dev/null || { echo "FAIL: $bin/vexo-scan --help" >&2; exit 1; }
    for program in vexo vexo-import vexo-plot vexo-scan; do
        [ "$("$bin/$program" --version)" = "$program $version" ] ||
            { echo "FAIL: $bin/$program --version: $("$bin/$program" --version)" >&2; exit 1; }
    done
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for page in vexo vexo-import vexo-plot vexo-scan; do
    [ -s "$scratch/prefix/share/man/man1/$page.1" ] || { echo "FAIL: no man page $page.1" >&2; exit 1; }
done
run_example_from "$scratch/prefix/bin" "$scratch/prefix/share/doc/vexo"
echo "installed into a prefix: the example runs"

package=$(ls "$build"/vexo_*.deb | head -n 1)
dpkg-deb -x "$package" "$scratch/unpacked"
run_example_from "$scratch/unpacked/usr/bin" "$scratch/unpacked/usr/share/doc/vexo"
echo "unpacked $(basename "$package"): the example runs; it depends on: $(dpkg-deb -f "$package" Depends)"
