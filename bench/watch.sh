#!/usr/bin/env bash
# The solver's watch as the table runs it, one 2 ms step a frame, over deals played with slips and
# rewinds, and over two deals slow to answer as dealt: fails when a step costs more than 12 ms of
# processor time (of a 16.7 ms frame), or a slow deal gets no answer; prints the figures either way.
# Usage: bench/watch.sh [FIRST LAST]   (default 1 300; BUILD=dir the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFREECELL_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-6}" --target watch_frames >/dev/null
out=$("$build/bench/watch/watch_frames" "${1:-1}" "${2:-300}")
echo "$out"
max=$(sed -n 's/.*processor time.* max \([0-9.]*\) ms;.*/\1/p' <<<"$out")
if grep -q "NOT ANSWERED" <<<"$out"; then echo "watch: a slow deal got no answer"; exit 1; fi
awk -v m="$max" 'BEGIN { if (m > 12) { print "watch: a step took " m " ms of a 16.7 ms frame"; exit 1 } }'
