#!/bin/sh
# The merge step of a survey split in shards: the reports of OUTDIR/reports-*.jsonl joined into
# OUTDIR/merged.jsonl, the last report of each member only, by sentavi-scan --merge (in memory
# that grows with the members, never with the reports). Every member of MEMBERS must have a
# report that is final or failed: the members to scan again, with those that have no report
# yet, are listed in OUTDIR/merged.jsonl.to-retry, and those failed for good (still to retry
# after three tries) in OUTDIR/merged.jsonl.failed.
#
#   merge-reports.sh MEMBERS OUTDIR [sentavi-scan option...]
#
# The program is $SENTAVI_SCAN, or sentavi-scan on the PATH; an option such as --domain says
# how the list names its members. Exits 0 when every member is final or failed, 75 when some
# are to scan again (run the shards again, then the merge), 65 when the files hold no usable
# report, 66 when there are none or one cannot be read.
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 MEMBERS OUTDIR [sentavi-scan option...]" >&2
  exit 64
fi
members=$1
outdir=$2
shift 2
scan=${SENTAVI_SCAN:-sentavi-scan}
set -- "$@" "$outdir"/reports-*.jsonl
last=$(for file in "$@"; do :; done; echo "$file")
[ -e "$last" ] || { echo "$0: no reports in $outdir" >&2; exit 66; }
exec "$scan" --merge "$outdir/merged.jsonl" --input "$members" "$@"
