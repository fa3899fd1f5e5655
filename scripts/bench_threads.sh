#!/usr/bin/env bash
# bench_threads.sh [THREADS...]: how the room service scales over worker threads. For each thread
# count N (default 1 2 4 8) pilorin-server runs with --threads N pinned to N cores (1..N) and the
# bench-peers load generator drives rooms of 5 from the remaining cores; a sweep of player counts
# per N (PLAYERS_PER_THREAD, scaled by N) finds the largest count at p99 <= 10 ms. Both frame
# phasings unless PHASES is set ("default" or "random"). Needs ../shared/bench-peers and a native
# build; the figures are only meaningful on a quiet machine with at least N + 4 cores, and only
# while the load generator keeps up (loadgen_cpu below its cores, few late sends).
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PEERS=${BENCH_PEERS:-$ROOT/../shared/bench-peers}
if [ ! -f "$PEERS/run_one.sh" ]; then  # a git worktree elsewhere: beside the main checkout
  common=$(git -C "$ROOT" rev-parse --path-format=absolute --git-common-dir 2>/dev/null) && PEERS=$(dirname "$common")/../shared/bench-peers
fi
[ -f "$PEERS/run_one.sh" ] || { echo "bench_threads: no bench-peers harness at $PEERS" >&2; exit 2; }
cd "$ROOT"
COUNTS=("$@"); [ ${#COUNTS[@]} -gt 0 ] || COUNTS=(1 2 4 8)
PER_THREAD=(${PLAYERS_PER_THREAD:-500 750 1000 1250})
PHASES=(${PHASES:-default random})
CORES=$(nproc)
export BENCH_PEERS_BUILD=${BENCH_PEERS_BUILD:-$ROOT/build/bench-peers}
RESULTS=$BENCH_PEERS_BUILD/results/threads-$(date +%Y%m%d-%H%M%S).txt
mkdir -p "$(dirname "$RESULTS")"; : >"$RESULTS"; export RESULTS
echo "bench_threads: $CORES cores; results: $RESULTS"
for n in "${COUNTS[@]}"; do
  last=$((CORES - 1))
  if [ $((n + 3)) -gt "$last" ]; then echo "== $n threads: skipped, needs $((n + 4)) cores" >&2; continue; fi
  for phases in "${PHASES[@]}"; do
    for per in "${PER_THREAD[@]}"; do
      players=$((per * n / 5 * 5))
      echo "== $n threads, $phases phases, $players players"
      rphase=(); [ "$phases" = random ] && rphase=(RPHASE=1)
      env "${rphase[@]}" SERVER_CPU="1-$n" BOT_CPUS="$((n + 1))-$last" THREADS=$((last - n > 10 ? 10 : last - n)) BP_CPUS_DONE=1 BP_PIN=1 \
        PILORIN_ARGS="--threads $n --no-address-limits" \
        bash "$PEERS/run_one.sh" pilorin $((players / 5)) "${SECONDS_MEASURED:-10}" | grep '^RESULT' |
        sed "s/^RESULT /RESULT server_threads=$n phases=$phases /" | tee -a "$RESULTS.lines" |
        tr ' ' '\n' | grep -E '^(players|server_cpu|loadgen_cpu|late_sends_1ms|p50_ms|p99_ms|closed|errors|failed)=' | tr '\n' ' '
      echo
    done
  done
done
echo
echo "threads phases players_at_p99<=10ms (largest count tried that passed, no drops or errors)"
awk '
  /^RESULT/ {
    t = ""; ph = ""; p = 0; p99 = 1e9; bad = 0
    for (i = 1; i <= NF; i++) {
      split($i, kv, "=")
      if (kv[1] == "server_threads") t = kv[2]; else if (kv[1] == "phases") ph = kv[2]
      else if (kv[1] == "players") p = kv[2] + 0; else if (kv[1] == "p99_ms") p99 = kv[2] + 0
      else if ((kv[1] == "closed" || kv[1] == "errors") && kv[2] + 0 > 0) bad = 1
      else if (kv[1] == "failed") bad = 1
    }
    key = t " " ph; seen[key] = 1
    if (!bad && p99 <= 10 && p > best[key]) best[key] = p
  }
  END { for (k in seen) printf "%s %s\n", k, (best[k] ? best[k] : "none") }' "$RESULTS.lines" | sort -n
