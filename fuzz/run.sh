#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz (clang, libFuzzer, ASan, UBSan) and
# runs each for SECONDS seconds, or for N executions with --execs N
# (libFuzzer's -runs). The inputs in regressions/<target>/ (inputs
# that once broke a reader) run first and must pass. Each run starts from a
# scratch copy of corpus/<target>/, so the committed corpus stays small; an
# input that breaks a target is kept in build-fuzz/crashes/<target>/ and
# ends the script with status 1.
#
# With --parallel the three targets run at once, one process (one core)
# each, instead of one after another.
#
#   fuzz/run.sh 20                             # about a minute in all
#   fuzz/run.sh 3600                           # an hour per target
#   fuzz/run.sh --execs 10000000 --parallel    # ten million inputs per target
set -euo pipefail

usage="usage: fuzz/run.sh [--parallel] SECONDS | fuzz/run.sh [--parallel] --execs N"
seconds=
execs=
parallel=0
while [ $# -gt 0 ]; do
    case $1 in
        --execs) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; execs=$2; shift 2 ;;
        --parallel) parallel=1; shift ;;
        -h | --help) echo "$usage"; exit 0 ;;
        -*) echo "$usage" >&2; exit 2 ;;
        *) [ -z "$seconds" ] || { echo "$usage" >&2; exit 2; }; seconds=$1; shift ;;
    esac
done
if [ -n "$execs" ] && [ -n "$seconds" ] || [ -z "$execs$seconds" ]; then echo "$usage" >&2; exit 2; fi
case $execs$seconds in *[!0-9]* | 0*) echo "fuzz/run.sh: $execs$seconds is not a positive whole number" >&2; exit 2 ;; esac
if [ -n "$execs" ]; then
    limit=-runs=$execs
    extent="$execs inputs asked"
else
    limit=-max_total_time=$seconds
    extent="${seconds}s asked"
fi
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

# One target from a scratch copy of its corpus; its summary, or its failure,
# in $scratch/$target.result.
fuzzTarget() {
    local target=$1 log=$scratch/$1.log started=$SECONDS
    mkdir -p "$scratch/$target" "$build/crashes/$target"
    cp "$fuzz/corpus/$target"/* "$scratch/$target/"
    if ! "$build/${target}_fuzz" "${options[@]}" "$limit" -print_final_stats=1 \
            -dict="$fuzz/numbers.dict" -artifact_prefix="$build/crashes/$target/" \
            "$scratch/$target" >"$log" 2>&1; then
        { tail -n 60 "$log"
          echo "FAIL: $target: an input breaks it, kept in $build/crashes/$target/;" \
               "once fixed, add it to fuzz/regressions/$target/"; } >"$scratch/$target.result"
        return 1
    fi
    local runs last coverage corpus
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    # libFuzzer's last status line: edges covered and the inputs it keeps.
    last=$(tr '\r' '\n' <"$log" | grep -a 'cov: ' | tail -n 1)
    coverage=$(echo "$last" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    corpus=$(echo "$last" | sed -n 's/.*corp: \([0-9]*\).*/\1/p')
    echo "$target: $runs inputs in $((SECONDS - started))s ($extent), coverage ${coverage:-?} edges," \
         "corpus ${corpus:-?} inputs, no failure" >"$scratch/$target.result"
}

pids=()
for target in $targets; do
    if [ "$parallel" -eq 1 ]; then
        fuzzTarget "$target" &
        pids+=($!)
    else
        fuzzTarget "$target" || { cat "$scratch/$target.result" >&2; exit 1; }
        cat "$scratch/$target.result"
    fi
done
failed=0
for index in "${!pids[@]}"; do
    target=$(echo $targets | cut -d' ' -f$((index + 1)))
    if wait "${pids[$index]}"; then cat "$scratch/$target.result"; else cat "$scratch/$target.result" >&2; failed=1; fi
done
exit $failed
