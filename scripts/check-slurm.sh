#!/usr/bin/env bash
# scripts/check-slurm.sh [BUILD]
# Runs what `vexo-scan --emit` writes on a real Slurm: a one-node cluster
# started here for the purpose (munged with a throwaway key, slurmctld and
# slurmd on this machine, their configuration and state in a scratch
# directory, all stopped at the end, whatever happens), the example's
# jobs.slurm submitted as it stands and a series of two data sets in one
# list of jobs, as docs/cluster.md describes. `vexo-scan --collect` must then give
# each the table and the choice that the same scan makes here.
#
# Without Slurm and munge it installs Debian's slurm-wlm and munge when it
# runs as root and apt can; otherwise it says why it skips and exits 0.
# VEXO_SLURM_TIME_LIMIT bounds the wait for the jobs (seconds, default 300).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
scan_tool=$build/bin/vexo-scan
time_limit=${VEXO_SLURM_TIME_LIMIT:-300}
# Short runs: the check is of the plumbing, and a scan gives the same table
# wherever its runs ran, however long they are.
steps=30000

skip() { echo "check-slurm: skipped: $*"; exit 0; }
# The message comes after the daemons' logs, where a log of CI ends.
failure=
fail() { failure=$*; exit 1; }
note() { echo "check-slurm: $*"; }

[ -x "$scan_tool" ] || skip "$scan_tool is not built (it needs CLI11)"

commands="munged slurmctld slurmd sbatch squeue scontrol scancel sinfo"
missing() {
    local command
    for command in $commands; do command -v "$command" >/dev/null || return 0; done
    return 1
}
if missing; then
    [ "$(id -u)" -eq 0 ] || skip "Slurm or munge is not installed, and installing them needs root"
    command -v apt-get >/dev/null || skip "Slurm or munge is not installed, and there is no apt-get to install them"
    note "installing slurm-wlm and munge from Debian's packages"
    apt_log=$(mktemp)
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get install -y -q --no-install-recommends slurm-wlm munge </dev/null >"$apt_log" 2>&1; then
        apt-get update -q </dev/null >>"$apt_log" 2>&1 || true
        apt-get install -y -q --no-install-recommends slurm-wlm munge </dev/null >>"$apt_log" 2>&1 ||
            skip "apt could not install slurm-wlm and munge: $(tail -n 1 "$apt_log")"
    fi
    rm -f "$apt_log"
    missing && skip "slurm-wlm and munge are installed, but one of $commands is still missing"
fi
# slurmd starts every job as its user, which takes root.
[ "$(id -u)" -eq 0 ] || skip "a Slurm of its own needs root (slurmd runs the jobs as their users)"

# Readable by all, as munged wants its socket's directory; nothing in it is
# a secret beyond this check.
scratch=$(mktemp -d /tmp/vexo-check-slurm.XXXXXX)
chmod 755 "$scratch"
daemons=()
jobs=()
stop_cluster() {
    local status=$? job pid
    for job in "${jobs[@]}"; do scancel "$job" 2>/dev/null || true; done
    # slurmd before slurmctld, munged last: each needs the ones after it to stop cleanly.
    for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do
        pid=${daemons[i]}
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ]; then
        for daemon in munged slurmctld slurmd; do
            log=$scratch/$daemon.log
            [ -s "$log" ] || log=$scratch/$daemon.stderr
            [ -s "$log" ] && { echo "--- the end of $daemon's log:"; tail -n 15 "$log"; } >&2
        done
    fi
    rm -rf "$scratch"
    [ -z "$failure" ] || echo "check-slurm: FAIL: $failure" >&2
    exit "$status"
}
trap stop_cluster EXIT
trap 'exit 130' INT TERM HUP

free_port() {  # a TCP port on which nothing listens here, other than $1
    local port
    for _ in $(seq 100); do
        port=$((20000 + RANDOM % 20000))
        [ "$port" != "${1:-}" ] || continue
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
    done
    return 1
}

# munged, on a socket and key of its own.
dd if=/dev/urandom of="$scratch/munge.key" bs=1024 count=1 status=none
chmod 400 "$scratch/munge.key"
munged --foreground --force --key-file="$scratch/munge.key" --socket="$scratch/munge.socket" \
    --pid-file="$scratch/munged.pid" --seed-file="$scratch/munged.seed" --log-file="$scratch/munged.log" \
    </dev/null >"$scratch/munged.stderr" 2>&1 &
daemons+=($!)
for _ in $(seq 50); do [ -S "$scratch/munge.socket" ] && break; sleep 0.1; done
[ -S "$scratch/munge.socket" ] || fail "munged did not start"

host=$(hostname -s)
cpus=$(nproc)
mkdir -p "$scratch/slurmctld" "$scratch/slurmd" "$scratch/job-output"
ctld_port=$(free_port) && slurmd_port=$(free_port "$ctld_port") || fail "found no free port"
export SLURM_CONF=$scratch/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=vexocheck
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$scratch/munge.socket
StateSaveLocation=$scratch/slurmctld
SlurmdSpoolDir=$scratch/slurmd
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
MpiDefault=none
ReturnToService=2
NodeName=vexocheck NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=check Nodes=vexocheck Default=YES MaxTime=30 State=UP
EOF
# In the foreground, so that their process ids are this script's to stop;
# what they say before their logs open goes to the .stderr files.
slurmctld -D -f "$SLURM_CONF" </dev/null >"$scratch/slurmctld.stderr" 2>&1 &
daemons+=($!)
slurmd -D -f "$SLURM_CONF" -N vexocheck </dev/null >"$scratch/slurmd.stderr" 2>&1 &
daemons+=($!)
state=
for _ in $(seq 120); do
    state=$(sinfo -h -n vexocheck -o %T 2>/dev/null || true)
    [ "$state" = idle ] && break
    sleep 0.5
done
[ "$state" = idle ] || fail "the node did not come up (state: ${state:-none})"
note "a one-node Slurm with $cpus CPUs runs on $host"

# The inputs: the bundled example with short runs, and a series of two data
# sets made from it (its F(Q) cut at a Qmax of 10 and 11 A^-1).
inputs=$scratch/inputs
mkdir -p "$inputs/example"
sed "s/^NMCS .*/NMCS      $steps/" "$source/examples/model-liquid/model.ini" >"$inputs/example/model.ini"
cp "$source/examples/model-liquid/model.iff" "$inputs/example/"
grep -q "^NMCS      $steps\$" "$inputs/example/model.ini" || fail "found no NMCS in the example's model.ini"
series=(qmax-10 qmax-11)
for set in "${series[@]}"; do
    mkdir -p "$inputs/$set"
    cp "$inputs/example/model.ini" "$inputs/$set/"
    awk -v qmax="${set#qmax-}" '$1 + 0 <= qmax + 1e-9' "$inputs/example/model.iff" >"$inputs/$set/model.iff"
done

emitted=$scratch/emitted
for set in example "${series[@]}"; do
    "$scan_tool" "$inputs/$set/model.ini" --emit -d "$emitted/$set" >"$scratch/emit-$set.out" 2>&1 ||
        fail "vexo-scan --emit of $set: $(cat "$scratch/emit-$set.out")"
done

submit() {  # the job script, then sbatch's options; sets the job's id
    local script=$1 id
    shift
    id=$(sbatch --parsable --time=10 --output="$scratch/job-output/%A_%a.out" "$@" "$script") ||
        fail "sbatch $script"
    jobs+=("${id%%;*}")
}
# The example's job array exactly as --emit wrote it.
submit "$emitted/example/jobs.slurm"
# The series: every data set's runs in one list, run by the script of
# docs/cluster.md from the directory above it, in two pieces as a list longer
# than the cluster's largest array goes.
mkdir -p "$scratch/series"
for set in "${series[@]}"; do cat "$emitted/$set/jobs.txt"; done >"$scratch/series/jobs.txt"
series_runs=$(wc -l <"$scratch/series/jobs.txt")
cat >"$scratch/series/jobs.slurm" <<'EOF'
#!/bin/sh
#SBATCH --job-name=vexo-series
#SBATCH --ntasks=1
eval "$(sed -n "$((${OFFSET:-0} + SLURM_ARRAY_TASK_ID))p" "$SLURM_SUBMIT_DIR/series/jobs.txt")"
EOF
first_piece=$((series_runs / 2))
cd "$scratch"
submit series/jobs.slurm --array="1-$first_piece"
submit series/jobs.slurm --array="1-$((series_runs - first_piece))" --export="ALL,OFFSET=$first_piece"
example_runs=$(wc -l <"$emitted/example/jobs.txt")
note "submitted job arrays ${jobs[*]}: $example_runs runs of the example, $series_runs of a series of ${#series[@]} data sets in two pieces"

deadline=$((SECONDS + time_limit))
while [ -n "$(squeue -h -o %i -j "$(IFS=,; echo "${jobs[*]}")" 2>/dev/null)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { fail "the jobs did not finish within $time_limit s: $(squeue -h)"; }
    sleep 1
done
tasks=$(find "$scratch/job-output" -name '*.out' | wc -l)
[ "$tasks" -eq $((example_runs + series_runs)) ] ||
    fail "Slurm ran $tasks tasks of $((example_runs + series_runs)) (their output is in job-output)"
if find "$scratch/job-output" -name '*.out' -size +0 | grep -q .; then
    note "the jobs wrote to their output:"
    find "$scratch/job-output" -name '*.out' -size +0 -exec cat {} + | head -n 20
fi
note "every task of the arrays ran on Slurm"

# Each scan run here on the same input, as an emitted scan runs: one length
# per run and the grid as given.
for set in example "${series[@]}"; do
    "$scan_tool" --collect "$emitted/$set" >"$scratch/collect-$set.out" 2>&1 ||
        fail "vexo-scan --collect of $set ended with $?: $(cat "$scratch/collect-$set.out")"
    "$scan_tool" "$inputs/$set/model.ini" -d "$scratch/local/$set" --continuations 0 --extensions 0 \
        >"$scratch/local-$set.out" 2>&1 || fail "the local scan of $set: $(cat "$scratch/local-$set.out")"
    chosen=$(grep '^chosen' "$scratch/collect-$set.out") || fail "--collect of $set chose nothing"
    local_chosen=$(grep '^chosen' "$scratch/local-$set.out") || fail "the local scan of $set chose nothing"
    [ "${chosen%%, in *}" = "${local_chosen%%, in *}" ] ||
        fail "$set: Slurm's runs gave '$chosen', the local scan '$local_chosen'"
    cmp -s "$emitted/$set/chosen.ini" "$scratch/local/$set/chosen.ini" ||
        fail "$set: the chosen.ini of Slurm's runs and of the local scan differ"
    diff "$emitted/$set/scan-table.txt" "$scratch/local/$set/scan-table.txt" >&2 ||
        fail "$set: the tables of Slurm's runs and of the local scan differ"
    note "$set: ${chosen%%, in *}, as the local scan chose, with the same table"
done
note "passed"
