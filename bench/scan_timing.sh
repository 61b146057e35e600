#!/bin/sh
# The wall time of a whole vexo-scan of the bundled example, its runs in
# threads of the scan against the same runs as vexo processes (--vexo), in
# turn, so that a drift of the machine's speed reaches both alike.
#
#   bench/scan_timing.sh [BUILD-DIR [PAIRS [JOBS]]]
#
# Defaults: build, 3 pairs, 4 jobs. Each pair scans with --final --replicas 20
# in fresh directories; the tables must agree, and the ratio of each pair and
# their median are printed. BASELINE_SCAN=path/to/another/vexo-scan times that
# program's default way in place of --vexo (a build of main, say).
set -eu

build=${1:-build}
pairs=${2:-3}
jobs=${3:-4}
here=$(cd "$(dirname "$0")/.." && pwd)
scan=$(cd "$build/bin" && pwd)/vexo-scan
vexo=$(cd "$build/bin" && pwd)/vexo
baseline=${BASELINE_SCAN:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/vexo-scan-timing.XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

# Seconds of one scan in a fresh directory; "$@" is the way it runs.
timed() {
    dir=$work/$1
    shift
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$here/examples/model-liquid/model.ini" "$here/examples/model-liquid/model.iff" "$dir/"
    start=$(now)
    (cd "$dir" && "$@" model.ini --final --replicas 20 -j "$jobs" -d scan >scan.log 2>&1) ||
        { echo "scan failed: $*" >&2; cat "$dir/scan.log" >&2; exit 1; }
    echo "$start $(now)" | awk '{ printf "%.3f\n", $2 - $1 }'
}

ratios=""
i=1
while [ "$i" -le "$pairs" ]; do
    threads=$(timed threads "$scan")
    if [ -n "$baseline" ]; then
        processes=$(timed processes "$baseline")
    else
        processes=$(timed processes "$scan" --vexo "$vexo")
    fi
    cmp -s "$work/threads/scan/scan-table.txt" "$work/processes/scan/scan-table.txt" ||
        { echo "the two scans' tables differ" >&2; exit 1; }
    ratio=$(echo "$threads $processes" | awk '{ printf "%.3f", $1 / $2 }')
    echo "pair $i: threads ${threads} s, processes ${processes} s, ratio $ratio"
    ratios="$ratios $ratio"
    i=$((i + 1))
done
echo "$ratios" | tr ' ' '\n' | grep . | sort -n |
    awk '{ r[NR] = $1 } END { m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2; printf "median ratio threads/processes: %.3f over %d pairs\n", m, NR }'
