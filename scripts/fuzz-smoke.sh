#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time: ./scripts/fuzz-smoke.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build dir}
seconds=${2:-20}
here=$(cd "$(dirname "$0")/.." && pwd)
# Undefined behaviour fails the run even in a build made without -fno-sanitize-recover.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1"
status=0
for t in "$build"/fuzz/fuzz_*; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  corpus="$build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/fuzz/corpus/$name" ] && seeds=("$here/fuzz/corpus/$name")
  echo "== $name (${seconds}s)"
  if ! "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=0 \
      "$corpus" "${seeds[@]}" > "$build/fuzz/$name.log" 2>&1; then
    echo "FAILED: $name"; tail -40 "$build/fuzz/$name.log"; status=1
  fi
done
exit $status
