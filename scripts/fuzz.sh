#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a set time each, from its seed corpus; stops at the
# first crash, leak or time-out and names the input that caused it.
#   scripts/fuzz.sh BUILD_DIR SECONDS [TARGET]
# FUZZ_ARGS adds libFuzzer flags to every run (for example -fork=6 for parallel workers).
set -uo pipefail
build=${1:?fuzz build folder}
seconds=${2:?seconds per target}
only=${3:-}
work="$build/fuzz-work"
mkdir -p "$work/artifacts"
status=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  corpus="$work/corpus/$name"
  mkdir -p "$corpus"
  log="$work/$name.log"
  # New inputs go to the working corpus; the seeds stay as the build wrote them.
  # shellcheck disable=SC2086
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${FUZZ_ARGS:-} \
    -artifact_prefix="$work/artifacts/$name-" "$corpus" "$build/fuzz/seeds/$name" >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ -z "$execs" ]; then  # fork mode: the parent's last progress line counts every worker
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    execs=$(echo "$last" | grep -oE '^#[0-9]+' | tr -d '#')
    elapsed=$(echo "$last" | grep -oE ' time: [0-9]+' | grep -oE '[0-9]+')
    [ -n "$execs" ] && [ -n "$elapsed" ] && [ "$elapsed" -gt 0 ] && rate=$((execs / elapsed))
  fi
  if [ $rc -ne 0 ]; then
    echo "fuzz $name: FAILED (exit $rc), see $log"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5
    status=1
  else
    echo "fuzz $name: ${execs:-?} runs in ${seconds} s (${rate:-?}/s), no crash"
  fi
done
exit $status
