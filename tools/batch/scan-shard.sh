#!/bin/sh
# One shard of a survey: the targets of MEMBERS at places INDEX, INDEX + COUNT, ... scanned
# into OUTDIR/reports-INDEX.jsonl. Run again with the same arguments after a failure or a
# cancel, it goes on where it was (--resume) and never scans a member twice.
#
#   scan-shard.sh INDEX COUNT MEMBERS OUTDIR [sentavi-scan option...]
#
# The program is $SENTAVI_SCAN, or sentavi-scan on the PATH. Exits 0 when every target of the
# shard has its report (the reports say what each came to; merge-reports.sh checks that each
# is final), and with the program's status otherwise (64, 73, 74, 130, 143, ...), so that the
# batch engine shows the task as failed.
set -u
if [ $# -lt 4 ]; then
  echo "usage: $0 INDEX COUNT MEMBERS OUTDIR [sentavi-scan option...]" >&2
  exit 64
fi
index=$1
count=$2
members=$3
outdir=$4
shift 4
scan=${SENTAVI_SCAN:-sentavi-scan}
mkdir -p "$outdir" || exit 73
"$scan" --format jsonl --quiet --shard "$index/$count" --output "$outdir/reports-$index.jsonl" \
  --resume "$@" <"$members"
status=$?
# 0 to 3 are what the targets came to: the shard's run itself went well.
[ "$status" -le 3 ] && exit 0
exit "$status"
