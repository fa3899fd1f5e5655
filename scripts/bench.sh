#!/usr/bin/env bash
# Runs every benchmark that the native build produced and prints its figures.
set -uo pipefail
cd "$(dirname "$0")/.."
# The soak runs for SOAK_SECONDS (a minute by default; ten minutes is the figure to report).
for b in build/native/bench/*/bench_*; do
  [ -x "$b" ] || continue
  # Several nodes on one Redis: scripts/bench_nodes.sh starts them and runs it.
  [ "$(basename "$b")" = bench_room_nodes ] && continue
  if [ "$(basename "$b")" = bench_room_soak ]; then
    echo "== $b --seconds ${SOAK_SECONDS:-60}"
    "$b" --seconds "${SOAK_SECONDS:-60}"
    continue
  fi
  echo "== $b"
  "$b"
done
# The room service again, with headless phones running the real room table.
if [ -x build/native/bench/net/bench_room_load ]; then
  echo "== build/native/bench/net/bench_room_load --game"
  build/native/bench/net/bench_room_load --game
fi
