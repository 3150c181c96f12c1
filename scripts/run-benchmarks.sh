#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs every one of them, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh test
# ccache, where installed: what ./run-tests built (Release too) is reused.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Paths relative to the tree, so the same source built in another build folder is a hit.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFREECELL_TESTS=OFF -DFREECELL_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build build-bench -j"$(nproc)" --target all
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for bench in build-bench/bench/*/*_bench; do
  echo "== ${bench#build-bench/bench/}"
  "$bench" --benchmark_min_time=0.2 "$@"
done
