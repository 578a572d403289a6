#!/bin/sh
# Submits a survey to Slurm: MEMBERS scanned in SHARDS shards by one job array (survey.sbatch),
# then the merge step (merge-reports.sh) once every task has ended, writing OUTDIR/merged.jsonl.
# Prints the merge step's job id; its state says whether every member has a final report.
#
#   submit-slurm.sh MEMBERS OUTDIR SHARDS [sentavi-scan option...]
#
# The program is $SENTAVI_SCAN, or sentavi-scan on the PATH of the tasks. OUTDIR must be seen
# by every node (a shared file system).
set -eu
if [ $# -lt 3 ]; then
  echo "usage: $0 MEMBERS OUTDIR SHARDS [sentavi-scan option...]" >&2
  exit 64
fi
here=$(cd "$(dirname "$0")" && pwd)
members=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkdir -p "$2"
outdir=$(cd "$2" && pwd)
shards=$3
shift 3
export SENTAVI_BATCH_DIR="$here"
array=$(sbatch --parsable --array="0-$((shards - 1))" --chdir="$outdir" \
  --output="$outdir/slurm-%A_%a.log" "$here/survey.sbatch" "$members" "$outdir" "$@")
array=${array%%;*}
# afterany: the merge runs when a task failed too, and names the members still to scan.
sbatch --parsable --dependency="afterany:$array" --job-name=sentavi-merge --chdir="$outdir" \
  --output="$outdir/slurm-merge-%j.log" \
  --wrap="'$here/merge-reports.sh' '$members' '$outdir' > '$outdir/merged.jsonl'"
