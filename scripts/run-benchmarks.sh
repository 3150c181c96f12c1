#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs every one of them, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFREECELL_TESTS=OFF -DFREECELL_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target all
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for bench in build-bench/bench/*/*_bench; do
  echo "== ${bench#build-bench/bench/}"
  "$bench" --benchmark_min_time=0.2 "$@"
done
