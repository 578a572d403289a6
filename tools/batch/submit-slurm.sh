#!/bin/sh
# Submits a survey to Slurm: MEMBERS scanned in SHARDS shards by one job array (survey.sbatch,
# each shard requeued while it ends 75), then the merge step (merge-reports.sh) once every
# task has ended, writing OUTDIR/merged.jsonl. Prints the merge step's job id; it COMPLETES
# when every member is final or failed, and FAILS (exit 75) when some are still to scan again,
# listed in OUTDIR/merged.jsonl.to-retry: submit the survey again once the service is back.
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
  --output="$outdir/slurm-%A_%a.log" --open-mode=append "$here/survey.sbatch" "$members" \
  "$outdir" "$@")
array=${array%%;*}
# afterany: the merge runs when a task failed too, and names the members still to scan. Only
# --domain of the scan's options says how the list names its members.
domain=
for option in "$@"; do [ "$option" = --domain ] && domain=--domain; done
sbatch --parsable --dependency="afterany:$array" --job-name=sentavi-merge --chdir="$outdir" \
  --output="$outdir/slurm-merge-%j.log" \
  --wrap="'$here/merge-reports.sh' '$members' '$outdir' $domain"
