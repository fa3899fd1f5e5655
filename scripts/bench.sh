#!/usr/bin/env bash
# Runs every benchmark that the native build produced and prints its figures.
set -uo pipefail
cd "$(dirname "$0")/.."
for b in build/native/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b"
done
