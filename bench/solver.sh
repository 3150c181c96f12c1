#!/usr/bin/env bash
# Our solver against Freecell Solver (fc-solve -l lg, run as a black box): time on deals 1..1000 and on
# the unsolvable 11982, average solution length on 1..40 and 1..1000; --full also solves 1..32000 and
# replays every line. A move is one line of either solver's output, a run moved at once included.
# Usage: bench/solver.sh [--full]   (THREADS=n sets our threaded run, BUILD=dir the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."

full=0
for arg in "$@"; do
    case "$arg" in
    --full) full=1 ;;
    *) echo "usage: bench/solver.sh [--full]" >&2; exit 2 ;;
    esac
done

build=${BUILD:-build-bench}
threads=${THREADS:-$(($(nproc) < 8 ? $(nproc) : 8))}

if ! command -v fc-solve >/dev/null || ! command -v freecell-solver-range-parallel-solve >/dev/null; then
    echo "installing freecell-solver-bin" >&2
    if [ "$(id -u)" = 0 ]; then apt-get install -y freecell-solver-bin >/dev/null; else sudo apt-get install -y freecell-solver-bin >/dev/null; fi
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFREECELL_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-6}" --target solver_range freecell >/dev/null
range="$build/bench/solver/solver_range"
program="$build/desktop/freecell"
export FREECELL_SOLVER_QUIET=1

now() { date +%s.%N; }
# Wall seconds taken by a command, start-up included, its output kept in $last; a failure stops the script.
last=$(mktemp)
trap 'rm -f "$last"' EXIT
seconds() {
    local start end
    start=$(now)
    "$@" >"$last"
    end=$(now)
    echo "$end - $start" | bc -l
}
ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }

echo "== deals 1..1000, wall time, both in this run =="
theirs=$(seconds freecell-solver-range-parallel-solve 1 1000 1000 -l lg)
single=$(seconds "$range" 1 1000 --threads 1 --lengths-to 40)
ours=$(cat "$last")
threaded=$(seconds "$range" 1 1000 --threads "$threads")
printf 'fc-solve -l lg (one thread): %.3f s\n' "$theirs"
printf 'ours, one thread:            %.3f s   theirs/ours %s\n' "$single" "$(ratio "$theirs" "$single")"
printf 'ours, %d threads:             %.3f s   theirs/ours %s\n' "$threads" "$threaded" "$(ratio "$theirs" "$threaded")"
# The player's command, which solves a range on up to eight cores and prints every move.
command=$(seconds "$program" --solve 1..1000)
printf 'freecell --solve 1..1000:    %.3f s   theirs/ours %s\n' "$command" "$(ratio "$theirs" "$command")"

echo "== deal 11982 (no solution), wall time =="
theirs=$(seconds freecell-solver-range-parallel-solve 11982 11982 1 -l lg)
single=$(seconds "$range" 11982 11982)
verdict=$(grep -q '^unsolvable 11982$' "$last" && echo "proved unsolvable" || echo "NOT PROVED UNSOLVABLE")
printf 'fc-solve -l lg: %.3f s   ours: %.3f s, %s   theirs/ours %s\n' "$theirs" "$single" "$verdict" \
    "$(ratio "$theirs" "$single")"

echo "== solution length, moves a deal =="
# fc-solve one deal at a time on the same boards, counting its "Move ..." lines.
theirMoves=0 theirMoves40=0
for n in $(seq 1 1000); do
    moves=$("$range" --print-deals "$n" "$n" | fc-solve -l lg -sam - | grep -c '^Move')
    theirMoves=$((theirMoves + moves))
    [ "$n" -le 40 ] && theirMoves40=$((theirMoves40 + moves))
done
their40=$(echo "$theirMoves40 / 40" | bc -l)
their1000=$(echo "$theirMoves / 1000" | bc -l)
# From the run above: "moves: average A, longest L; games 1..40 average B".
our1000=$(echo "$ours" | sed -n 's/^moves: average \([0-9.]*\),.*/\1/p')
our40=$(echo "$ours" | sed -n 's/^moves: .*games 1\.\.40 average \([0-9.]*\)$/\1/p')
printf 'deals 1..40:   fc-solve -l lg %.1f   ours %.1f   ours/theirs %s\n' "$their40" "$our40" "$(ratio "$our40" "$their40")"
printf 'deals 1..1000: fc-solve -l lg %.1f   ours %.1f   ours/theirs %s\n' "$their1000" "$our1000" \
    "$(ratio "$our1000" "$their1000")"

if [ "$full" = 1 ]; then
    echo "== all deals 1..32000 on $threads threads, every line replayed through the table's rules =="
    "$range" 1 32000 --threads "$threads" --check
fi
