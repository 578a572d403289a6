#!/usr/bin/env bash
# A survey through a real batch engine: a private single-node Slurm (its own munge key and
# socket, configuration, state folder and loopback ports, all in a temporary folder) runs
# tools/batch/submit-slurm.sh over the sample service's synthetic members in shards; the merged
# reports must say of every member what one process's reports say. Then again with members whose
# first page always fails and an outage put in: the shards are requeued until the service is
# back and the failing members have had their tries, and the merge lists those as failed.
#
#   SlurmArrayTest.sh SENTAVI_SCAN SAMPLE_SERVICE BATCH_DIR [MEMBERS [SHARDS]]
#
# Fails, saying what is missing, when Slurm cannot be started: it never passes without having
# run the array. Every daemon it starts is stopped on every way out.
set -u
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
scan=$(absolute "$1")
service_program=$(absolute "$2")
batch=$(cd "$3" && pwd)
members_count=${4:-200}
shards=${5:-4}
bound=300 # seconds the array may take; far more than it does

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

missing=()
for tool in munged munge slurmctld slurmd sbatch squeue scontrol sinfo scancel jq python3; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || missing+=("$tool")
done
[ ${#missing[@]} -eq 0 ] ||
  fail "Slurm cannot start here: missing ${missing[*]} (Debian: apt-get install slurm-wlm munge jq)"
PATH=$PATH:/usr/sbin

work=$(mktemp -d "${TMPDIR:-/tmp}/sentavi-slurm.XXXXXX") || fail "no temporary folder"
# Every daemon leaves its pid in a file of the work folder, so that whoever cleans up finds it.
stop_daemons() {
  # Jobs first, so that no task outlives its daemons; then the daemons, each by its own pid.
  if [ -f "$work/slurm.conf" ] && [ -f "$work/slurmctld.pid" ]; then
    export SLURM_CONF=$work/slurm.conf
    timeout 10 scancel --full --quiet --user="$(id -un)" 2>/dev/null
    # A task's step ends on its own once cancelled; its daemon must live until then.
    for _ in $(seq 100); do
      [ -z "$(timeout 5 squeue --noheader 2>/dev/null)" ] && break
      sleep 0.1
    done
  fi
  local pids=()
  for pidfile in "$work/service.pid" "$work/slurmd.pid" "$work/slurmctld.pid" \
    "$work/munge/munged.pid"; do
    [ -f "$pidfile" ] && pids+=("$(cat "$pidfile")")
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
}
cleanup() {
  [ -n "${watchdog:-}" ] && kill "$watchdog" 2>/dev/null
  stop_daemons
  wait 2>/dev/null
  if [ "${keep_logs:-0}" = 1 ]; then
    echo "--- logs of $work" >&2
    tail -n 30 "$work"/log/* "$work"/out/slurm-*.log >&2
  fi
  [ "${SENTAVI_KEEP_WORK:-0}" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
keep_logs=1
# A test killed outright (SIGKILL, a runner's time-out) runs no trap: a watchdog of its own,
# outside the runner's pipes and no longer this shell's child (a runner kills the children it
# finds), stops the daemons once this shell is gone.
test_shell=$$
(
  (
    trap '' INT HUP
    echo "$BASHPID" >"$work/watchdog.pid"
    while kill -0 "$test_shell" 2>/dev/null; do sleep 1; done
    stop_daemons
    rm -rf "$work"
  ) </dev/null >/dev/null 2>&1 &
)
for _ in $(seq 50); do [ -s "$work/watchdog.pid" ] && break; sleep 0.1; done
watchdog=$(cat "$work/watchdog.pid" 2>/dev/null)

# Free loopback ports, picked now: the kernel's, released just before the daemons bind them.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log" "$work/out"
chmod 700 "$work/munge"
head -c 1024 /dev/urandom >"$work/munge/key"
chmod 400 "$work/munge/key"
socket=$work/munge/socket
munged --force --socket="$socket" --key-file="$work/munge/key" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
  --log-file="$work/log/munged.log" || fail "munged did not start (log/munged.log)"
munge --socket="$socket" --no-input | unmunge --socket="$socket" >/dev/null ||
  fail "munged does not answer on its socket"

user=$(id -un)
cat >"$work/slurm.conf" <<CONF
ClusterName=sentavi-test
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
# A requeued task waits until its credentials expire, 5 s here (120 unless set), and the
# scheduler then looks for it every second (every minute unless set).
AuthInfo=socket=$socket,cred_expire=5
SchedulerParameters=sched_interval=1,bf_interval=1
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
KillWait=10
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$shards RealMemory=1000 State=UNKNOWN
PartitionName=survey Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf
slurmctld -i || fail "slurmctld did not start (log/slurmctld.log)"
slurmd -N localhost || fail "slurmd did not start (log/slurmd.log)"
ready=0
for _ in $(seq 300); do
  state=$(sinfo --noheader --format=%T 2>/dev/null)
  [ "$state" = idle ] && ready=1 && break
  sleep 0.1
done
[ $ready = 1 ] || fail "the Slurm node is not idle after 30 s (state: ${state:-none})"

# The sample service, started anew with the faults given (its options after --members).
start_service() {
  if [ -f "$work/service.pid" ]; then
    kill "$(cat "$work/service.pid")" 2>/dev/null
    wait "$(cat "$work/service.pid")" 2>/dev/null
  fi
  "$service_program" --port 0 --members "$members_count" "$@" >"$work/log/service.log" 2>&1 &
  echo $! >"$work/service.pid"
  for _ in $(seq 100); do grep -qx ready "$work/log/service.log" && break; sleep 0.1; done
  address=$(sed -n 's#.*http://\(127\.0\.0\.1:[0-9]*\).*#\1#p' "$work/log/service.log" | head -n 1)
  [ -n "$address" ] || fail "the sample service did not start"
  options=(--main-site "$address" --minihome "$address" --retry-pause 0)
}

# The survey submitted into OUTDIR, and waited for until its merge step has ended.
run_survey() {
  local outdir=$1 started ended
  started=$(date +%s.%N)
  merge=$(SENTAVI_SCAN=$scan "$batch/submit-slurm.sh" "$work/members.txt" "$outdir" "$shards" \
    "${options[@]}") || fail "the array could not be submitted"
  array=$(scontrol show job "$merge" | sed -n 's/.*Dependency=afterany:\([0-9]*\).*/\1/p')
  merge_state=
  for _ in $(seq $((bound * 10))); do
    merge_state=$(scontrol show job "$merge" 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p')
    case "$merge_state" in COMPLETED | FAILED | CANCELLED | TIMEOUT | NODE_FAIL | OUT_OF_MEMORY) break ;; esac
    sleep 0.1
  done
  ended=$(date +%s.%N)
  [ "$merge_state" = COMPLETED ] ||
    fail "the merge step ended ${merge_state:-nowhere} within $bound s ($(cat "$outdir"/slurm-merge-*.log 2>/dev/null))"
  seconds=$(python3 -c "print(f'{$ended - $started:.2f}')")
  merged=$outdir/merged.jsonl
  # One report per member, each member once.
  for ((k = 0; k < shards; ++k)); do
    [ -s "$outdir/reports-$k.jsonl" ] || fail "shard $k wrote no reports"
  done
  [ "$(wc -l <"$merged")" -eq "$members_count" ] || fail "merged.jsonl has not one report per member"
  distinct=$(jq -r .target "$merged" | sort -u | wc -l)
  [ "$distinct" -eq "$members_count" ] || fail "merged.jsonl reports $distinct distinct members"
  [ ! -e "$merged.to-retry" ] || fail "the merge left members to retry: $(head -n 5 "$merged.to-retry")"
}

# The members whose scan one process left incomplete or not final, and those merged reports
# compare as not comparable to one process's, each list sorted.
incomplete() {
  jq -r 'select(.counts.unreadable_pages > 0 or .counts.unexamined_items > 0
                or .state != "final") | .target' "$1" | sort
}
findings() {
  jq -r 'select(.counts.unreadable_pages > 0) | .target as $t | .findings[]
         | [$t, .section, .rule, (.url | sub("^[a-z]+://[^/?#]*"; ""))] | @tsv' "$1" | sort
}

# --compare of one process's reports with MERGED: no member changed, and those not comparable
# are NOT_COMPARABLE (sorted), with the same findings in both where pages were unread.
compare_with_single() {
  local merged=$1 expected=$2 changes=$work/changes-$RANDOM.jsonl status changed
  "$scan" --compare "$work/single.jsonl" "$merged" --format jsonl >"$changes"
  status=$?
  changed=$(jq -r 'select(.change != "unchanged" and .change != "not_comparable") | .target' \
    "$changes" | head -n 20)
  if [ "$status" -gt 2 ] || [ -n "$changed" ]; then
    echo "$changed" >&2
    fail "the merged reports differ from one process's (--compare exited $status)"
  fi
  [ "$(jq -r 'select(.change == "not_comparable") | .target' "$changes" | sort)" = "$expected" ] ||
    fail "the members not comparable are not those scanned incompletely"
  [ "$(findings "$work/single.jsonl")" = "$(findings "$merged")" ] ||
    fail "the members scanned incompletely have other findings in the merged reports"
  echo "--compare: $(jq -s 'group_by(.change) | map("\(length) \(.[0].change)") | join(", ")' \
    -r "$changes")"
}

seq "50000000" "$((50000000 + members_count - 1))" >"$work/members.txt"

# 1. A clean service: the merged reports are one process's. A member that is scanned
# incompletely (a sample member's page always fails) is not comparable; for those the
# findings are held side by side here, by section, rule and the URL's path and query.
start_service
run_survey "$work/out"
echo "Slurm: $members_count members in $shards array tasks, merged, in $seconds s"
lines=$(cat "$work"/out/reports-*.jsonl | wc -l)
[ "$lines" -eq "$members_count" ] || fail "the shards wrote $lines reports of $members_count members"
"$scan" "${options[@]}" --format jsonl --quiet --output "$work/single.jsonl" <"$work/members.txt"
status=$?
[ "$status" -le 3 ] || fail "the single run exited $status"
compare_with_single "$merged" "$(incomplete "$work/single.jsonl")"

# 2. Members whose first page always fails, and an outage a third of the way through: the
# shards end 75 and are requeued until the failing members have had their three tries and the
# service is back; the merge then succeeds, the failing members listed as failed.
failing_every=25
start_service --failing-every "$failing_every" --outage-after $((members_count * 8)) --outage-for 6
run_survey "$work/faults"
echo "Slurm with an outage and failing members: merged in $seconds s"
requeued=$(cat "$work"/faults/slurm-*_*.log | grep -c 'requeued')
[ "$requeued" -gt 0 ] || fail "no shard was requeued"
failing=$(seq "$((50000000 + failing_every - 1))" "$failing_every" "$((50000000 + members_count - 1))")
[ "$(sort "$merged.failed")" = "$(echo "$failing" | sort)" ] ||
  fail "the members failed are not those whose first page fails: $(head -n 5 "$merged.failed")"
[ "$(jq -r 'select(.state == "failed") | "\(.target) \(.tries)"' "$merged" | sort)" = \
  "$(echo "$failing" | sed 's/$/ 3/' | sort)" ] || fail "the failed members' reports are not their third"
compare_with_single "$merged" "$( (incomplete "$work/single.jsonl"; echo "$failing") | sort -u)"
echo "requeued $requeued times"

keep_logs=0
echo PASS
