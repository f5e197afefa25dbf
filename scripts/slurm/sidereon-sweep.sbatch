#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One row of a sweep per task of a Slurm job array. Submit with one task per row (rows are
# numbered from 0), then join the rows' summaries:
#
#   sbatch --array=0-15 sidereon-sweep.sbatch TABLE.csv OUT_DIR [sidereon-run options]
#   sidereon-run --merge-summaries OUT_DIR
#
# Paths in the table are taken from the table's folder. SIGTERM at the time limit stops the
# row after a tick and marks it interrupted; resubmit the array with --resume among the
# options and only the rows not complete run again. SIDEREON_RUN names the runner when it is
# not on PATH.
#SBATCH --job-name=sidereon-sweep
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=sidereon-sweep-%A_%a.out
set -euo pipefail

if (($# < 2)); then
    echo "usage: sbatch --array=0-LAST $0 TABLE.csv OUT_DIR [sidereon-run options]" >&2
    exit 2
fi
table=$1
out=$2
shift 2
exec "${SIDEREON_RUN:-sidereon-run}" --sweep "$table" --out-dir "$out" \
    --index-from-env SLURM_ARRAY_TASK_ID --quiet "$@"
