#!/bin/sh
# One task of a Slurm job array that scans a survey in shards: task K of N runs shard K/N.
#
#   sbatch --array=0-3 --output=OUTDIR/slurm-%A_%a.log tools/batch/survey.sbatch MEMBERS OUTDIR \
#     [sentavi-scan option...]
#
# submit-slurm.sh submits the array and the merge step after it. A shard that ends 75 (the
# service was down, or members are to retry: no server, a server's error, a page without an
# answer) is requeued, up to $SENTAVI_REQUEUES times (20 unless set), and goes on where it
# was; one that failed or was cancelled is started again with the same command (scontrol
# requeue, or sbatch again). Slurm's SIGTERM (scancel, the time limit) stops the target under
# way as Ctrl+C does; its report says "stopped", and the next run scans it again.
#SBATCH --job-name=sentavi-survey
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --requeue
set -u
here=${SENTAVI_BATCH_DIR:-$(dirname "$0")}
"$here/scan-shard.sh" "$SLURM_ARRAY_TASK_ID" "$SLURM_ARRAY_TASK_COUNT" "$@"
status=$?
if [ "$status" -eq 75 ] && [ "${SLURM_RESTART_COUNT:-0}" -lt "${SENTAVI_REQUEUES:-20}" ]; then
  echo "survey.sbatch: shard $SLURM_ARRAY_TASK_ID ended 75 (try again later): requeued" >&2
  # The task goes back to the queue, its dependants waiting; the requeue ends this run.
  scontrol requeue "${SLURM_ARRAY_JOB_ID}_${SLURM_ARRAY_TASK_ID}" && exit 0
fi
exit "$status"
