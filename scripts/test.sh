#!/usr/bin/env bash
# Builds and runs every test: the release suite, the sanitizer suite and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

jobs=$(nproc)
fuzz_seconds=${TP_FUZZ_SECONDS:-20}

echo "== release"
cmake --preset release > /dev/null
cmake --build --preset release -j "$jobs"
# The real-window tests start a virtual X server of their own (cmake/run-under-xvfb.sh).
ctest --preset release

echo "== asan"
cmake --preset asan > /dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan

if command -v clang++ > /dev/null; then
  echo "== fuzz (${fuzz_seconds}s a target)"
  cmake --preset fuzz > /dev/null
  cmake --build --preset fuzz --target fuzz_all -j "$jobs"
  scripts/fuzz-smoke.sh build/fuzz "$fuzz_seconds"
fi
echo "== all tests passed"
