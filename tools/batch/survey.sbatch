#!/bin/sh
# One task of a Slurm job array that scans a survey in shards: task K of N runs shard K/N.
#
#   sbatch --array=0-3 --output=OUTDIR/slurm-%A_%a.log tools/batch/survey.sbatch MEMBERS OUTDIR \
#     [sentavi-scan option...]
#
# submit-slurm.sh submits the array and the merge step after it. A task that failed or was
# cancelled is started again with the same command (scontrol requeue, or sbatch again): its
# shard goes on where it was. Slurm's SIGTERM (scancel, the time limit) stops the target under
# way as Ctrl+C does; its report says "stopped", and the next run scans it again.
#SBATCH --job-name=sentavi-survey
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
set -u
here=${SENTAVI_BATCH_DIR:-$(dirname "$0")}
exec "$here/scan-shard.sh" "$SLURM_ARRAY_TASK_ID" "$SLURM_ARRAY_TASK_COUNT" "$@"
