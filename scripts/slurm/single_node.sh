#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A Slurm cluster of this one machine, for trying the batch scripts: munged as the user munge
# with a key of its own, slurmctld and slurmd as root, every file in a scratch folder.
# Source it, then: slurm_start SCRATCH CTLD_PORT; ... ; slurm_stop (also run from a trap).
# Needs root, Debian's slurm-wlm and munge. Sets SLURM_CONF for the client tools.

slurm_pids=()
slurm_scratch=

slurm_fail() {
    echo "single-node slurm: $*" >&2
    return 1
}

slurm_start() {
    local scratch=$1 port=$2
    slurm_scratch=$scratch
    [[ $(id -u) -eq 0 ]] || slurm_fail "needs root (slurmd runs the jobs as their users)" || return 1
    local tool
    for tool in munged mungekey slurmctld slurmd sbatch scontrol sinfo; do
        command -v "$tool" >/dev/null || slurm_fail "$tool is missing (apt-get install slurm-wlm munge)" || return 1
    done
    id munge >/dev/null 2>&1 || slurm_fail "there is no user munge" || return 1

    # munged checks that no one else may write where its key and socket live.
    mkdir -p "$scratch/munge" "$scratch/state" "$scratch/spool" "$scratch/log"
    chmod 0755 "$scratch"
    chown munge: "$scratch/munge"
    chmod 0700 "$scratch/munge"
    su -s /bin/sh munge -c "mungekey --create --keyfile '$scratch/munge/munge.key'" ||
        slurm_fail "mungekey failed" || return 1
    su -s /bin/sh munge -c "munged --foreground --force \
        --socket='$scratch/munge/munge.socket' --key-file='$scratch/munge/munge.key' \
        --pid-file='$scratch/munge/munged.pid' --log-file='$scratch/munge/munged.log' \
        --seed-file='$scratch/munge/munged.seed'" >"$scratch/log/munged.out" 2>&1 &
    slurm_pids+=($!)

    local host node
    host=$(hostname -s)
    # The node as slurmd sees it, so that it is not drained for a wrong CPU count; the CPUs
    # are this process's, as the tests see them.
    node=$(slurmd -C | head -n 1)
    cat >"$scratch/slurm.conf" <<CONF
ClusterName=sidereon-test
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$scratch/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
InactiveLimit=0
KillWait=5
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=sweeps Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
    export SLURM_CONF=$scratch/slurm.conf

    local i
    for ((i = 0; i < 50; i++)); do
        [[ -S $scratch/munge/munge.socket ]] && break
        sleep 0.1
    done
    [[ -S $scratch/munge/munge.socket ]] || slurm_fail "munged did not start" || return 1

    # In the foreground, so that their process ids are ours to stop; their output goes to
    # files, so that they hold no pipe of the caller's open.
    slurmctld -D -i -f "$SLURM_CONF" >"$scratch/log/slurmctld.out" 2>&1 &
    slurm_pids+=($!)
    slurmd -D -f "$SLURM_CONF" >"$scratch/log/slurmd.out" 2>&1 &
    slurm_pids+=($!)
    for ((i = 0; i < 300; i++)); do
        if sinfo -h -o '%t' 2>/dev/null | grep -qE '^(idle|mix|alloc)'; then
            return 0
        fi
        sleep 0.1
    done
    sinfo >&2 || true
    tail -n 20 "$scratch/log/slurmctld.log" "$scratch/log/slurmd.log" >&2 || true
    slurm_fail "the node did not come up"
}

slurm_stop() {
    local pid
    # munged runs under su; its own id is in its pid file.
    if [[ -n $slurm_scratch && -s $slurm_scratch/munge/munged.pid ]]; then
        pid=$(cat "$slurm_scratch/munge/munged.pid")
        kill "$pid" 2>/dev/null || true
    fi
    for pid in "${slurm_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${slurm_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    slurm_pids=()
    if [[ -n ${pid:-} ]]; then
        local i
        for ((i = 0; i < 50; i++)); do
            kill -0 "$(cat "$slurm_scratch/munge/munged.pid" 2>/dev/null)" 2>/dev/null || break
            sleep 0.1
        done
    fi
slurm_scratch=
}
