#!/usr/bin/env bash
# Our solver (freecell --solve) against Freecell Solver (fc-solve -l lg, run as a black box): wall time
# and peak memory on one CPU and on all of them, one process per deal and one per range, on deals
# 1..2000 and on a fixed sample of the whole range (ten blocks of 200 deals spread over 1..1,000,000),
# and 1..32000 on all CPUs; the mean and longest line, a move being one line of either program's
# output (a run moved at once is one move, every card played home is one). Every line of ours is
# replayed through the table's rules. "solver" is ours without the program around it (solver_range,
# one process a range), to tell the search from the program's start. --million also solves
# 1..1,000,000 on all CPUs and on one.
# Usage: bench/solver.sh [--million]   (BUILD=dir the build folder, CPUS=n the CPUs for "all", PIN=n the
# CPU for "one", 0 by default; REPEAT=n runs each timing n times, ours and theirs in turn, and keeps the
# least: on a shared machine pick an idle CPU and repeat)
set -euo pipefail
cd "$(dirname "$0")/.."

million=0
for arg in "$@"; do
    case "$arg" in
    --million) million=1 ;;
    *) echo "usage: bench/solver.sh [--million]" >&2; exit 2 ;;
    esac
done

if ! command -v fc-solve >/dev/null || ! command -v freecell-solver-range-parallel-solve >/dev/null; then
    echo "installing freecell-solver-bin" >&2
    if [ "$(id -u)" = 0 ]; then apt-get install -y freecell-solver-bin >/dev/null; else sudo apt-get install -y freecell-solver-bin >/dev/null; fi
fi

build=${BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFREECELL_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-6}" --target solver_range freecell >/dev/null
range="$build/bench/solver/solver_range"
program="$(pwd)/$build/desktop/freecell"
cpus=${CPUS:-$(nproc)}
pin=${PIN:-0}
repeat=${REPEAT:-1}
export FREECELL_SOLVER_QUIET=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sets of deals: name, then the ranges in it.
sample=""
for b in 0 1 2 3 4 5 6 7 8 9; do sample="$sample $((b * 100000 + 50001))-$((b * 100000 + 50200))"; done
sets=("1..2000:1-2000" "sample:${sample# }")

now() { date +%s.%N; }
elapsed() { printf '%.3f' "$(echo "$(now) - $1" | bc -l)"; }
# The smaller of two times, the second when the first is empty.
least() { if [ -n "$1" ] && [ "$(echo "$1 < $2" | bc -l)" = 1 ]; then echo "$1"; else echo "$2"; fi; }
ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
# The largest "%M" (kB) written by /usr/bin/time into the file, in MB.
peak() { sort -n "$1" | tail -1 | awk '{printf "%.1f", $1 / 1024}'; }

# Runs "$@" on one CPU (cpu 0) or on all, timed, its peak memory appended to $work/rss.
on() {
    local where=$1
    shift
    if [ "$where" = one ]; then taskset -c "$pin" /usr/bin/time -f %M -a -o "$work/rss" "$@"; else /usr/bin/time -f %M -a -o "$work/rss" "$@"; fi
}

# Ranges: ours (and the solver alone) as one process a range, fc-solve as one process a range (one
# CPU) or as one process per CPU, each with a slice of the range (all CPUs).
rangeRun() { # where, prog, ranges...
    local where=$1 prog=$2
    shift 2
    for r in "$@"; do
        local a=${r%-*} b=${r#*-}
        if [ "$prog" = ours ]; then
            on "$where" "$program" --solve "$a..$b" || true
        elif [ "$prog" = alone ]; then
            on "$where" "$range" "$a" "$b" --threads "$([ "$where" = one ] && echo 1 || echo "$cpus")" >/dev/null || true
        elif [ "$where" = one ]; then
            on one freecell-solver-range-parallel-solve "$a" "$b" 1000000 -l lg >/dev/null
        else
            local slice=$(((b - a + cpus) / cpus)) pids=()
            for ((s = a; s <= b; s += slice)); do
                local e=$((s + slice - 1))
                [ "$e" -gt "$b" ] && e=$b
                on all freecell-solver-range-parallel-solve "$s" "$e" 1000000 -l lg >/dev/null &
                pids+=($!)
            done
            wait "${pids[@]}"
        fi
    done
}

# One process a deal; each deal's output goes to $work/out/<prog>/<deal>. A shell runs a batch of
# deals one after another, each in a process of its own under /usr/bin/time (for its peak memory), so
# the harness starts one shell a batch, not one a deal; eight batches a CPU keep every CPU busy.
dealRun() { # where, prog, ranges...
    local where=$1 prog=$2
    shift 2
    mkdir -p "$work/out/$prog"
    for r in "$@"; do seq "${r%-*}" "${r#*-}"; done >"$work/deals"
    local jobs=1
    [ "$where" = all ] && jobs=$cpus
    local batch=$(($(wc -l <"$work/deals") / (jobs * 8)))
    [ "$batch" -lt 1 ] && batch=1
    # On one CPU, xargs is pinned and its children with it: no taskset a deal.
    local wrap=""
    [ "$where" = one ] && wrap="taskset -c $pin"
    local run
    if [ "$prog" = ours ]; then
        run="'$program' --solve \$n > '$work/out/ours/'\$n"
    else
        run="fc-solve -l lg -m '$work/boards/'\$n > '$work/out/theirs/'\$n"
    fi
    $wrap xargs -P "$jobs" -n "$batch" sh -c "for n; do /usr/bin/time -f %M -a -o '$work/rss' $run; done" sh \
        <"$work/deals" || true
}

# "mean longest" moves of fc-solve's per-deal outputs, counting its "Move ..." lines.
theirLengths() {
    for n in $(cat "$work/deals"); do grep -c '^Move' "$work/out/theirs/$n" || true; done |
        awk '{s += $1; if ($1 > m) m = $1} END {printf "%.2f %d", s / NR, m}'
}
# Our per-deal outputs as one range output, replayed: "mean longest" from the replay's summary.
ourReplay() {
    for n in $(cat "$work/deals"); do
        echo "#$n"
        cat "$work/out/ours/$n"
    done | "$range" --replay >"$work/replay" || { cat "$work/replay"; echo "REPLAY FAILED" >&2; exit 3; }
    sed -n 's/.* \([0-9]*\) bad; moves: average \([0-9.]*\), longest \([0-9]*\)$/\2 \3 \1/p' "$work/replay"
}

printf '%-10s %-5s %-9s %-8s %9s %9s %10s\n' set cpus mode program seconds "peak MB" "theirs/ours"
for entry in "${sets[@]}"; do
    name=${entry%%:*}
    read -r -a ranges <<<"${entry#*:}"
    mkdir -p "$work/boards"
    for r in "${ranges[@]}"; do
        for n in $(seq "${r%-*}" "${r#*-}"); do "$range" --print-deals "$n" "$n" >"$work/boards/$n"; done
    done
    for where in one all; do
        for mode in range deal; do
            declare -A secs mem
            progs="theirs ours"
            [ "$mode" = range ] && progs="theirs ours alone"
            secs=()
            for ((rep = 0; rep < repeat; rep++)); do
                for prog in $progs; do
                    : >"$work/rss"
                    start=$(now)
                    if [ "$mode" = range ]; then
                        if [ "$prog" = ours ]; then rangeRun "$where" ours "${ranges[@]}" >"$work/range-out"; else rangeRun "$where" "$prog" "${ranges[@]}"; fi
                    else
                        dealRun "$where" "$prog" "${ranges[@]}"
                    fi
                    secs[$prog]=$(least "${secs[$prog]:-}" "$(elapsed "$start")")
                    mem[$prog]=$(peak "$work/rss")
                done
            done
            label=$([ "$where" = one ] && echo 1 || echo "$cpus")
            printf '%-10s %-5s %-9s %-8s %9s %9s\n' "$name" "$label" "$mode" fc-solve "${secs[theirs]}" "${mem[theirs]}"
            printf '%-10s %-5s %-9s %-8s %9s %9s %10s\n' "$name" "$label" "$mode" ours "${secs[ours]}" "${mem[ours]}" \
                "$(ratio "${secs[theirs]}" "${secs[ours]}")"
            if [ "$mode" = range ]; then
                printf '%-10s %-5s %-9s %-8s %9s %9s %10s\n' "$name" "$label" "$mode" "solver" "${secs[alone]}" \
                    "${mem[alone]}" "$(ratio "${secs[theirs]}" "${secs[alone]}")"
                "$range" --replay <"$work/range-out" >"$work/replay" || { cat "$work/replay"; exit 3; }
            fi
        done
    done
    read -r theirMean theirMax <<<"$(theirLengths)"
    read -r ourMean ourMax bad <<<"$(ourReplay)"
    printf '%-10s lines: fc-solve -l lg mean %s longest %s; ours mean %s longest %s (every line replayed, %s bad)\n' \
        "$name" "$theirMean" "$theirMax" "$ourMean" "$ourMax" "$bad"
    rm -rf "$work/boards" "$work/out"
done

echo "== deals 1..32000, all $cpus CPUs, one range =="
theirs="" ours=""
for ((rep = 0; rep < repeat; rep++)); do
    : >"$work/rss"
    start=$(now)
    rangeRun all theirs 1-32000
    theirs=$(least "$theirs" "$(elapsed "$start")")
    theirMem=$(peak "$work/rss")
    : >"$work/rss"
    start=$(now)
    on all "$program" --solve 1..32000 >"$work/range-out" || true
    ours=$(least "$ours" "$(elapsed "$start")")
    ourMem=$(peak "$work/rss")
done
"$range" --replay <"$work/range-out" | tail -1
printf 'fc-solve -l lg, %d processes: %s s, %s MB each at most; ours: %s s, %s MB; theirs/ours %s\n' "$cpus" \
    "$theirs" "$theirMem" "$ours" "$ourMem" "$(ratio "$theirs" "$ours")"
echo "== one CPU, one range, every deal of 1..32000 on its own: the slowest =="
taskset -c "$pin" "$range" 1 32000 | tail -1

if [ "$million" = 1 ]; then
    # Timed into a file and replayed after, as the replay on one thread is slower than the solving on
    # all; the run ends in 1 (deals without a win), which is no failure here, the replay's is.
    echo "== deals 1..1000000, all $cpus CPUs, then replayed =="
    /usr/bin/time -v "$program" --solve 1..1000000 >"$work/million" 2>"$work/time" || true
    grep -E 'Elapsed|Maximum resident' "$work/time"
    "$range" --replay <"$work/million" | tail -9
    echo "== deals 1..1000000, one CPU, then replayed =="
    taskset -c "$pin" /usr/bin/time -v "$program" --solve 1..1000000 >"$work/million" 2>"$work/time" || true
    grep -E 'Elapsed|Maximum resident' "$work/time"
    "$range" --replay <"$work/million" | tail -1
fi
