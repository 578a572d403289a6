# What the smoke tests share, sourced by each: a private folder for the run's files ($run), the
# processes it starts ($pids, ended in reverse order at exit, with the tail of every log shown
# when the test failed), and waits that poll with a bound instead of sleeping for a guess.

run=$(mktemp -d)
pids=()
cleanup() {
  local status=$? i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for i in "${pids[@]}"; do wait "$i" 2>/dev/null || true; done
  if [ "$status" -ne 0 ]; then
    for f in "$run"/*.log; do
      echo "--- $(basename "$f")"
      tail -n 30 "$f"
    done
  fi
  rm -rf "$run"
}
trap cleanup EXIT

# Runs the command given ten times a second until it succeeds, for at most $2 seconds.
wait_for() {
  local what=$1 seconds=$2 i
  shift 2
  for ((i = 0; i < seconds * 10; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  echo "gave up waiting for $what" >&2
  return 1
}
