#!/usr/bin/env bash
# bench_nodes.sh: three pilorin-server nodes sharing one room directory in redis-server, all on
# this machine: the nodes pinned to cores 1, 2 and 3 (one worker thread each), Redis to core 4,
# the load to cores 4-7 (bench_room_nodes on 5-7). Prints
#   - join latency through a redirect (rooms created on node 1, joined from node 2) and direct,
#   - Redis calls per room created and per join (INFO commandstats, less the idle renewals),
#   - combined players at p99 <= 10 ms over the three nodes, two ways:
#     * the bench-peers load generator (C, epoll) against each node at once, each with its own
#       rooms (a build of it whose room names start at an offset, so the nodes' rooms differ):
#       a sweep of LOADGEN_PLAYERS (combined; default "1500 2250 3000 3750");
#     * bench_room_nodes --mode load: each room's five players connect to different nodes and
#       follow the room to its node (native RoomClients, heavier than the C generator, so it
#       saturates first): a sweep of PLAYERS (default "750 1500").
# Everything listens on 127.0.0.1 only; every process started here is stopped by its PID.
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
BIN=${PILORIN_BIN:-build/native/server/pilorin-server}
BENCH=${BENCH:-build/native/bench/net/bench_room_nodes}
PLAYERS=(${PLAYERS-750 1500})
LOADGEN_PLAYERS=(${LOADGEN_PLAYERS-1500 2250 3000 3750})
PEERS=${BENCH_PEERS:-$ROOT/../shared/bench-peers}
if [ ! -f "$PEERS/loadgen/loadgen.c" ]; then  # a git worktree elsewhere: beside the main checkout
  common=$(git -C "$ROOT" rev-parse --path-format=absolute --git-common-dir 2>/dev/null) && PEERS=$(dirname "$common")/../shared/bench-peers
fi
[ -f "$PEERS/loadgen/loadgen.c" ] || echo "bench_nodes: no bench-peers load generator at $PEERS; its sweep is skipped" >&2
NODE_CPUS=(${NODE_CPUS:-1 2 3})
REDIS_CPU=${REDIS_CPU:-4}
LOAD_CPUS=${LOAD_CPUS:-5-7}
LOAD_THREADS=${LOAD_THREADS:-3}
LOADGEN_CPUS=${LOADGEN_CPUS:-4-7}
LOADGEN_THREADS=${LOADGEN_THREADS:-4}
JOINS=${JOINS:-200}
SECONDS_MEASURED=${SECONDS_MEASURED:-10}
for f in "$BIN" "$BENCH"; do [ -x "$f" ] || { echo "bench_nodes: $f is missing (make native)" >&2; exit 2; }; done
command -v redis-server >/dev/null && command -v redis-cli >/dev/null || { echo "bench_nodes: needs redis-server and redis-cli" >&2; exit 2; }
[ "$(nproc)" -ge 8 ] || { echo "bench_nodes: needs 8 cores for its pinning" >&2; exit 2; }

LOGS=build/bench-nodes
mkdir -p "$LOGS"
PIDS=() LG_PIDS=()
cleanup() {
  for pid in "${LG_PIDS[@]}" "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${LG_PIDS[@]}" "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A port nothing listens on yet, below the ephemeral range.
free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 10000))
    ss -ltnH "sport = :$p" 2>/dev/null | grep -q . || { echo "$p"; return 0; }
  done
  return 1
}

RPORT=$(free_port)
taskset -c "$REDIS_CPU" redis-server --port "$RPORT" --bind 127.0.0.1 --save '' --appendonly no >"$LOGS/redis.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 50); do [ "$(redis-cli -p "$RPORT" ping 2>/dev/null)" = PONG ] && break; sleep 0.1; done
[ "$(redis-cli -p "$RPORT" ping 2>/dev/null)" = PONG ] || { echo "bench_nodes: redis-server did not start" >&2; exit 1; }

URLS=() NODE_PIDS=()
for i in "${!NODE_CPUS[@]}"; do
  port=$(free_port)
  url="ws://127.0.0.1:$port/rooms"
  log=$LOGS/node$((i + 1)).log
  taskset -c "${NODE_CPUS[$i]}" "$BIN" --host 127.0.0.1 --port "$port" --threads 1 --no-address-limits \
    --idle-timeout-seconds 120 --redis "127.0.0.1:$RPORT" --node-url "$url" --node-id "node$((i + 1))" >"$log" 2>&1 &
  PIDS+=($!) NODE_PIDS+=($!) URLS+=("$url")
  for _ in $(seq 1 50); do grep -qE "listening|Pilorin at" "$log" && break; sleep 0.1; done
  grep -qE "listening|Pilorin at" "$log" || { echo "bench_nodes: node $((i + 1)) did not start:" >&2; tail -5 "$log" >&2; exit 1; }
done
url_list=$(IFS=,; echo "${URLS[*]}")
pid_list=$(IFS=,; echo "${NODE_PIDS[*]}")
echo "bench_nodes: redis on 127.0.0.1:$RPORT (core $REDIS_CPU), nodes ${URLS[*]} (cores ${NODE_CPUS[*]}), load on cores $LOAD_CPUS"

echo "== joins"
taskset -c "$LOAD_CPUS" "$BENCH" --urls "$url_list" --mode joins --joins "$JOINS" --prefix J \
  --stats-command "redis-cli -p $RPORT info commandstats"

LOADGEN=$LOGS/loadgen-offset
if [ -f "$PEERS/loadgen/loadgen.c" ] && [ ${#LOADGEN_PLAYERS[@]} -gt 0 ]; then
  echo "== loadgen against every node at once"
  # The generator names its rooms R0, R1, ...: this build adds ROOM_BASE, one range per node.
  sed 's/snprintf(name, sizeof name, "R%d", c->room);/snprintf(name, sizeof name, "R%d", c->room + (getenv("ROOM_BASE") ? atoi(getenv("ROOM_BASE")) : 0));/' \
    "$PEERS/loadgen/loadgen.c" >"$LOGS/loadgen-offset.c"
  grep -q ROOM_BASE "$LOGS/loadgen-offset.c" || { echo "bench_nodes: the load generator's room names changed; no offset build" >&2; exit 1; }
  "${CC:-cc}" -O2 -Wall -pthread -o "$LOADGEN" "$LOGS/loadgen-offset.c" || exit 1
  LG_RESULTS=$LOGS/loadgen-$(date +%Y%m%d-%H%M%S).txt
  : >"$LG_RESULTS"
  for players in "${LOADGEN_PLAYERS[@]}"; do
    rooms=$((players / 5 / ${#URLS[@]}))
    echo "-- $((rooms * 5 * ${#URLS[@]})) players ($((rooms * 5)) a node)"
    outs=()
    for i in "${!URLS[@]}"; do
      port=${URLS[$i]#ws://127.0.0.1:}; port=${port%/rooms}
      out=$LOGS/loadgen-node$((i + 1)).out
      ROOM_BASE=$(( (i + 1) * 100000 + players * 10 )) taskset -c "$LOADGEN_CPUS" "$LOADGEN" --mode pilorin --port "$port" \
        --rooms "$rooms" --threads "$LOADGEN_THREADS" --cpus "$LOADGEN_CPUS" --seconds "$SECONDS_MEASURED" \
        --warmup 2 --server-pid "${NODE_PIDS[$i]}" --label "node$((i + 1))" >"$out" 2>&1 &
      outs+=("$out") LG_PIDS+=($!)
    done
    for pid in "${LG_PIDS[@]}"; do wait "$pid"; done
    LG_PIDS=()
    for out in "${outs[@]}"; do
      grep '^RESULT' "$out" | sed "s/^RESULT /RESULT combined=$players /" | tee -a "$LG_RESULTS" |
        tr ' ' '\n' | grep -E '^(label|players|server_cpu|loadgen_cpu|p50_ms|p99_ms|closed|errors)=' | tr '\n' ' '
      grep -q '^RESULT' "$out" || { echo "no result:"; tail -3 "$out"; }
      echo
    done
    sleep 1
  done
  awk '/^RESULT combined=/ {
    c = ""; p99 = 1e9; bad = 0
    for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == "combined") c = kv[2] + 0; else if (kv[1] == "p99_ms") p99 = kv[2] + 0;
      else if ((kv[1] == "closed" || kv[1] == "errors") && kv[2] + 0 > 0) bad = 1 }
    n[c]++; if (bad || p99 > 10) fail[c] = 1; if (p99 > worst[c]) worst[c] = p99
  } END { best = 0; for (c in n) { printf "combined %d players: worst node p99 %.2f ms%s\n", c, worst[c], fail[c] ? " (over 10 ms or drops)" : ""; if (!fail[c] && n[c] == '"${#URLS[@]}"' && c + 0 > best) best = c + 0 }
          printf "combined players at p99 <= 10 ms on every node (load generator): %s\n", best ? best : "none of the counts tried" }' "$LG_RESULTS" | sort -n
fi

echo "== load (players follow their rooms to the node)"
RESULTS=$LOGS/load-$(date +%Y%m%d-%H%M%S).txt
: >"$RESULTS"
for players in "${PLAYERS[@]}"; do
  rooms=$((players / 5))
  echo "-- $players players"
  taskset -c "$LOAD_CPUS" "$BENCH" --urls "$url_list" --mode load --rooms "$rooms" --threads "$LOAD_THREADS" \
    --seconds "$SECONDS_MEASURED" --pids "$pid_list" --prefix "L${players}_" | tee -a "$RESULTS"
  sleep 1  # the rooms of this run end and their numbers are released
done
echo
awk '/^RESULT mode=load/ {
  p = 0; p99 = 1e9; d = 1
  for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == "players") p = kv[2] + 0; else if (kv[1] == "p99_ms") p99 = kv[2] + 0; else if (kv[1] == "dropped") d = kv[2] + 0 }
  if (d == 0 && p99 <= 10 && p > best) best = p
} END { printf "combined players at p99 <= 10 ms over %d nodes: %s\n", '"${#URLS[@]}"', best ? best : "none of the counts tried" }' "$RESULTS"
