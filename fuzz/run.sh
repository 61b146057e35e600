#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz (clang, libFuzzer, ASan, UBSan) and
# runs each for SECONDS seconds. The inputs in regressions/<target>/ (inputs
# that once broke a reader) run first and must pass. Each run starts from a
# scratch copy of corpus/<target>/, so the committed corpus stays small; an
# input that breaks a target is kept in build-fuzz/crashes/<target>/ and
# ends the script with status 1.
#
#   fuzz/run.sh 20      # about a minute in all
#   fuzz/run.sh 3600    # an hour per target
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS}
fuzz=$(cd "$(dirname "$0")" && pwd)
build=$(dirname "$fuzz")/build-fuzz
targets="ini_reader fq_reader temp_gr_reader"
options=(-timeout=5 -rss_limit_mb=2048)

# The targets' files go here too (TMPDIR), so that a crash leaves nothing
# behind; in memory where there is a /dev/shm.
scratch=$(if [ -d /dev/shm ]; then mktemp -d -p /dev/shm; else mktemp -d; fi)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

# libFuzzer comes with clang: without it there is nothing to run.
if ! command -v clang++ >/dev/null; then
    echo "fuzz targets left out: clang++ not found (Debian/Ubuntu: apt install clang libclang-rt-14-dev)"
    exit 0
fi

{ cmake -S "$fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ && cmake --build "$build" -j "$(nproc)"; } \
    >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log" >&2; echo "FAIL: the fuzz targets do not build" >&2; exit 1; }

for target in $targets; do
    regressions=("$fuzz/regressions/$target"/*)
    [ -e "${regressions[0]}" ] || continue
    log=$scratch/$target.regressions.log
    "$build/${target}_fuzz" "${options[@]}" "${regressions[@]}" >"$log" 2>&1 ||
        { tail -n 60 "$log" >&2; echo "FAIL: $target: a regression input breaks it again" >&2; exit 1; }
    echo "$target: ${#regressions[@]} regression inputs pass"
done

for target in $targets; do
    mkdir -p "$scratch/$target" "$build/crashes/$target"
    cp "$fuzz/corpus/$target"/* "$scratch/$target/"
    log=$scratch/$target.log
    if ! "$build/${target}_fuzz" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
            -dict="$fuzz/numbers.dict" -artifact_prefix="$build/crashes/$target/" \
            "$scratch/$target" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "FAIL: $target: an input breaks it, kept in $build/crashes/$target/;" \
             "once fixed, add it to fuzz/regressions/$target/" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: $runs inputs in ${seconds}s, no failure"
done
