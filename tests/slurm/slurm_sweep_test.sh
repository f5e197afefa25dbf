#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sweep as a Slurm job array on a cluster of this one machine: submitted with
# sbatch --array --wait, merged with --merge-summaries, and held to the local --jobs run.
# Needs root, slurm-wlm and munge; without them it fails, it never skips.
# usage: slurm_sweep_test.sh SIDEREON_RUN EXAMPLES_DIR
set -euo pipefail

runner=$1
examples=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
rows=16

scratch=$(mktemp -d /tmp/sidereon-slurm.XXXXXX)
chmod 0755 "$scratch"  # munged, as the user munge, must reach its folder inside
# shellcheck source=../../scripts/slurm/single_node.sh
source "$repo/scripts/slurm/single_node.sh"
cleanup() {
    slurm_stop
    rm -rf "$scratch"
}
trap cleanup EXIT

# Ports of their own, away from a real cluster's 6817 and 6818.
slurm_start "$scratch/cluster" 17817

work=$scratch/work
mkdir -p "$work/systems"
cp "$examples"/*.pla "$work/systems/"
{
    echo "system,method,steps,perturb,seed,random"
    methods=(euler leapfrog pefrl ias15)
    for ((i = 0; i < rows; i++)); do
        if ((i % 4 == 3)); then
            echo ",${methods[i % 4]},300,,$i,$((10 + i))"
        else
            echo "systems/planet-with-moons.pla,${methods[i % 4]},$((200 + 20 * i)),0.01,$i,"
        fi
    done
} >"$work/table.csv"
cd "$work"

started=$(date +%s%N)
SIDEREON_RUN=$runner sbatch --array=0-$((rows - 1)) --wait --chdir="$work" \
    --output="$work/slurm-%A_%a.out" \
    "$repo/scripts/slurm/sidereon-sweep.sbatch" table.csv array --stats - --every 50
echo "the array took $((($(date +%s%N) - started) / 1000000)) ms"
"$runner" --merge-summaries array
"$runner" --sweep table.csv --out-dir local --stats - --every 50 --jobs 4 --quiet

fail=0
count=$(find array -name '*.summary.csv' | wc -l)
if ((count != rows)); then
    echo "FAIL: $count row summaries of $rows" >&2
    fail=1
fi
# The summaries without the seconds column (no row here has a message, so no quoted commas).
if ! diff <(cut -d, -f1-14,16- local/summary.csv) <(cut -d, -f1-14,16- array/summary.csv); then
    echo "FAIL: the merged summary is not the local run's" >&2
    fail=1
fi
if grep -v '^index' array/summary.csv | grep -qv ',ok,$'; then
    echo "FAIL: a row did not end ok" >&2
    fail=1
fi
for f in local/*.pla local/*.stats.csv; do
    if ! cmp "$f" "array/${f#local/}"; then
        echo "FAIL: ${f#local/} differs" >&2
        fail=1
    fi
done
if ((fail)); then
    cat "$work"/slurm-*.out >&2 || true
    exit 1
fi
echo "the array's $rows rows equal the local run"
