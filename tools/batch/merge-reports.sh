#!/bin/sh
# The merge step of a survey split in shards: the reports of OUTDIR/reports-*.jsonl joined into
# one file, the last report of each member only (a later one supersedes an earlier), in the
# order of their targets. Checks that every member of MEMBERS has a final report (a verdict,
# or the answer that the target is invalid or blocked) and names those that have none.
#
#   merge-reports.sh MEMBERS OUTDIR > merged.jsonl
#
# Exits 0 when every member has its final report, 1 when some have none (the shards are run
# again to finish them), 2 when the reports cannot be read. Needs jq.
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 MEMBERS OUTDIR > merged.jsonl" >&2
  exit 2
fi
members=$1
outdir=$2
command -v jq >/dev/null || { echo "$0: jq is needed (apt-get install jq)" >&2; exit 2; }
set -- "$outdir"/reports-*.jsonl
[ -e "$1" ] || { echo "$0: no reports in $outdir" >&2; exit 2; }

# Each member by kind and target; a line cut short was never a report and is passed over.
# The list's targets are TIDs unless the shards' runs were given --domain: a report says which.
cat "$@" | jq -R -c 'fromjson? // empty' |
  jq -c -n 'reduce inputs as $r ({}; .[($r.domain | tostring) + ":" + $r.target] = $r)
            | to_entries | sort_by(.key) | .[].value'

# What no final report covers: members without a report, or whose last one met no server,
# was stopped or met a server's error.
missing=$(cat "$@" | jq -R -c 'fromjson? // empty' |
  jq -r -n --rawfile list "$members" '
    def final: .end.outcome == "completed"
      or (.end.outcome == "cancelled"
          and (.end.line | test("올바르지 않은 (TID|도메인)$|접근 차단됨$")));
    (reduce inputs as $r ({}; .[$r.target] = ($r | final))) as $done
    | $list | split("\n") | map(gsub("^[\\s]+|[\\s]+$"; ""))
    | map(select(length > 0 and (startswith("#") | not)))
    | map(select($done[.] != true)) | unique | .[]')
if [ -n "$missing" ]; then
  count=$(printf '%s\n' "$missing" | wc -l)
  echo "$0: $count members have no final report; run the shards again to finish them:" >&2
  printf '%s\n' "$missing" | head -n 20 >&2
  exit 1
fi
