#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sweep's speed against this machine's own ceiling, on two studies:
#   sparse: 60 random systems of 100 bodies, 2000 ticks each, the standard step;
#   mixed:  64 rows of 100 bodies, 2000 ticks, 4 methods x 16 seeds, IAS15's rows last.
# For each number of workers N (1, 4, 8 and the processors this process may use, or the
# counts given), the sweep with --jobs N is timed against the ceiling: the same rows dealt
# round-robin to N single-worker sweeps started together (as many processes, no threads
# shared), timed until the last ends. A machine's ceiling is below N times one worker (shared
# caches, memory, turbo, other load), so the fair measure is sweep time / ceiling time, taken
# in the same benchmark. Each figure is the min, median and max wall time of R runs (5 by
# default), the sweep's and the ceiling's runs taken in turn, so that other load falls on both.
# usage: bench/sweep_scaling.sh [RUNNER] [FOLDER] [RUNS] [COUNTS...]
#        (FOLDER: where the outputs go; a RAM disk such as /dev/shm leaves the disk out)
set -euo pipefail

runner=${1:-build/bin/sidereon-run}
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/sidereon-scaling.XXXXXX")
runs=${3:-5}
shift $(($# < 3 ? $# : 3))
trap 'rm -rf "$work"' EXIT
cores=$(nproc)
if (($# > 0)); then
    counts=("$@")
else
    counts=(1 4 8 "$cores")
fi

{
    echo "system,steps,random,seed"
    for ((i = 0; i < 60; i++)); do
        echo ",2000,100,$i"
    done
} >"$work/sparse.csv"
{
    echo "system,method,steps,random,seed"
    for method in euler leapfrog pefrl ias15; do
        for ((i = 0; i < 16; i++)); do
            echo ",$method,2000,100,$i"
        done
    done
} >"$work/mixed.csv"

now() { date +%s%N; }

# The table's rows dealt round-robin into N tables of their own.
split_table() {  # TABLE N
    local table=$1 n=$2 k
    for ((k = 0; k < n; k++)); do
        head -1 "$table" >"$work/part$k.csv"
    done
    tail -n +2 "$table" | awk -v n="$n" -v w="$work" '{ print >> (w "/part" ((NR - 1) % n) ".csv") }'
}

sweep_once() {  # TABLE N: nanoseconds
    rm -rf "$work/out"
    local start
    start=$(now)
    "$runner" --sweep "$1" --out-dir "$work/out" --jobs "$2" --quiet >/dev/null 2>&1 || true
    echo $(($(now) - start))
}

ceiling_once() {  # N: nanoseconds, the parts already split
    local k start pids=()
    rm -rf "$work"/outpart*
    start=$(now)
    for ((k = 0; k < $1; k++)); do
        "$runner" --sweep "$work/part$k.csv" --out-dir "$work/outpart$k" --jobs 1 --quiet \
            >/dev/null 2>&1 &
        pids+=($!)
    done
    wait "${pids[@]}" || true
    echo $(($(now) - start))
}

stats() {  # nanoseconds...: "min median max" in seconds
    printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 / 1e9 }
        END { printf "%.3f %.3f %.3f", t[1], t[int((NR + 1) / 2)], t[NR] }'
}

printf '%-7s %4s  %-23s %-23s %-17s %s\n' study jobs "sweep s (min med max)" \
    "ceiling s (min med max)" "sweep/ceiling" "speed-up vs 1 worker"
for study in sparse mixed; do
    one=
    for n in "${counts[@]}"; do
        split_table "$work/$study.csv" "$n"
        sweeps=() ceilings=()
        for ((r = 0; r < runs; r++)); do
            sweeps+=("$(sweep_once "$work/$study.csv" "$n")")
            ceilings+=("$(ceiling_once "$n")")
        done
        read -r smin smed smax <<<"$(stats "${sweeps[@]}")"
        read -r cmin cmed cmax <<<"$(stats "${ceilings[@]}")"
        one=${one:-$smed}
        ratios=()
        for ((r = 0; r < runs; r++)); do
            ratios+=("$(awk -v s="${sweeps[r]}" -v c="${ceilings[r]}" 'BEGIN { printf "%d", s / c * 1e9 }')")
        done
        read -r rmin rmed rmax <<<"$(stats "${ratios[@]}")"
        printf '%-7s %4d  %6.3f %6.3f %6.3f    %6.3f %6.3f %6.3f    %5.3f %5.3f %5.3f  %5.2f\n' \
            "$study" "$n" "$smin" "$smed" "$smax" "$cmin" "$cmed" "$cmax" \
            "$rmin" "$rmed" "$rmax" "$(awk -v a="$one" -v b="$smed" 'BEGIN { print a / b }')"
    done
done
echo "processors: $cores; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "sweep/ceiling is each run's sweep time over the ceiling run taken beside it (1.00: as fast"
echo "as N separate single-worker sweeps; the aim is 1.05 or less)"
