#!/bin/sh
# One shard of a survey: the targets of MEMBERS at places INDEX, INDEX + COUNT, ... scanned
# into OUTDIR/reports-INDEX.jsonl. Run again with the same arguments after a failure, a cancel
# or an outage, it goes on where it was (--resume): it scans what was never reached and what
# is to retry (no server, a server's error, a page without an answer, stopped), and never a
# member that is final or failed.
#
#   scan-shard.sh INDEX COUNT MEMBERS OUTDIR [sentavi-scan option...]
#
# The program is $SENTAVI_SCAN, or sentavi-scan on the PATH. Its progress goes to standard
# error, a line a minute (--progress-interval), and its summary at the end, for the batch
# engine's log. Exits 0 when every target of the shard has a report that is final or failed
# (the reports say what each came to; merge-reports.sh joins them), 75 (EX_TEMPFAIL) when the
# run stopped after an outage or left members to retry, so that the batch engine runs the
# shard again later, and with the program's status otherwise (64, 65, 73, 74, 130, 143, ...),
# so that the batch engine shows the task as failed.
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
"$scan" --format jsonl --shard "$index/$count" --output "$outdir/reports-$index.jsonl" \
  --resume --input "$members" "$@"
status=$?
# 0 to 3 are what the targets came to, for good: the shard's run itself went well.
[ "$status" -le 3 ] && exit 0
exit "$status"
