#!/usr/bin/env bash
# Runs every benchmark that the native build produced and prints its figures.
set -uo pipefail
cd "$(dirname "$0")/.."
for b in build/native/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b"
done
# The room service again, with headless phones running the real room table.
if [ -x build/native/bench/net/bench_room_load ]; then
  echo "== build/native/bench/net/bench_room_load --game"
  build/native/bench/net/bench_room_load --game
fi
