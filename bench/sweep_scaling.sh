#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The runner's parallel efficiency: four random systems of 100 bodies per worker, 2000 ticks
# each, with --jobs 1, 2, 4, ... up to the processors this process may use (and that count
# itself). The work grows with the workers, so the ideal time stays that of one: the
# efficiency is T(1) / T(N), each the median wall time of five runs.
# usage: bench/sweep_scaling.sh [SIDEREON_RUN] [FOLDER]   (FOLDER: where the outputs go)
set -euo pipefail

runner=${1:-build/bin/sidereon-run}
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/sidereon-scaling.XXXXXX")
trap 'rm -rf "$work"' EXIT
cores=$(nproc)

counts=()
for ((j = 1; j < cores; j *= 2)); do
    counts+=("$j")
done
counts+=("$cores")

median_of_five() {  # the command's median wall time in seconds
    local times=() i start
    for ((i = 0; i < 5; i++)); do
        rm -rf "$work/out"
        start=$(date +%s%N)
        "$@" >/dev/null
        times+=($(($(date +%s%N) - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}

printf '%6s %6s %10s %10s\n' jobs rows seconds efficiency
one=
for j in "${counts[@]}"; do
    rows=$((4 * j))
    {
        echo "system,steps,random,seed"
        for ((i = 0; i < rows; i++)); do
            echo ",2000,100,$i"
        done
    } >"$work/table.csv"
    ns=$(median_of_five "$runner" --sweep "$work/table.csv" --out-dir "$work/out" --jobs "$j" --quiet)
    one=${one:-$ns}
    awk -v j="$j" -v r="$rows" -v t="$ns" -v one="$one" \
        'BEGIN { printf "%6d %6d %10.3f %10.2f\n", j, r, t / 1e9, one / t }'
done
echo "processors: $cores; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
