#!/usr/bin/env bash
# Our solver against Freecell Solver (fc-solve, run as a black box): time on deals 1..1000 and on the
# unsolvable 11982, average solution length on 1..40; --full also solves 1..32000 and replays every line.
# Usage: bench/solver.sh [--full]   (THREADS=n sets our threads, BUILD=dir the build folder)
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
game="$build/desktop/freecell"
export FREECELL_SOLVER_QUIET=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

now() { date +%s.%N; }
# Seconds taken by a command, its output dropped; a failing command stops the script.
seconds() {
    local start end
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    echo "$end - $start" | bc -l
}
ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }

echo "== deals 1..1000 =="
theirs=$(seconds freecell-solver-range-parallel-solve 1 1000 1000 -l lg)
ours=$(seconds "$range" 1 1000 --threads "$threads")
printf 'fc-solve -l lg: %.3f s   ours (%d threads): %.3f s   theirs/ours %s\n' "$theirs" "$threads" "$ours" "$(ratio "$theirs" "$ours")"

echo "== deal 11982 (no solution) =="
theirs=$(seconds freecell-solver-range-parallel-solve 11982 11982 1 -l lg)
start=$(now)
verdict=$("$game" --solve 11982 || true)
end=$(now)
ours=$(echo "$end - $start" | bc -l)
printf 'fc-solve -l lg: %.3f s   ours: %.3f s (%s)   theirs/ours %s\n' "$theirs" "$ours" "$verdict" "$(ratio "$theirs" "$ours")"

echo "== solution length, deals 1..40 (a run moved is one move) =="
theirMoves=0 ourMoves=0
for n in $(seq 1 40); do
    theirMoves=$((theirMoves + $("$game" --print-deal "$n" | fc-solve -l lg -sam - | grep -c '^Move')))
    ourMoves=$((ourMoves + $("$game" --solve "$n" | wc -l)))
done
theirAvg=$(echo "$theirMoves / 40" | bc -l)
ourAvg=$(echo "$ourMoves / 40" | bc -l)
printf 'fc-solve -l lg: %.1f moves   ours: %.1f moves   ours/theirs %s\n' "$theirAvg" "$ourAvg" "$(ratio "$ourAvg" "$theirAvg")"

if [ "$full" = 1 ]; then
    echo "== all deals 1..32000, every line replayed through the table's rules =="
    "$range" 1 32000 --threads "$threads" --check
fi
