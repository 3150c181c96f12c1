#!/usr/bin/env bash
# Builds the file-reader fuzzer with clang and runs it for a bounded time: tests/fuzz/run.sh [seconds].
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFREECELL_FUZZ=ON \
  -DFREECELL_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_readers -j"$(nproc)"
bin="$build/tests/fuzz/fuzz_readers"
corpus="$build/fuzz-corpus"
mkdir -p "$corpus" "$build/fuzz-artifacts"
"$bin" --write-seeds="$corpus"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$bin" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/fuzz-artifacts/" "$corpus"
