#!/usr/bin/env bash
# Start-up of the command-line modes against Freecell Solver's (fc-solve, run as a black box): the
# shared libraries each maps and the mean wall time of `freecell --print-deal 1`, `freecell --solve 1`
# and `fc-solve` on the same deal, over 1000 runs each (hyperfine, or a plain loop without it).
# Fails when a command-line mode maps any of SDL's libraries; the times are printed, not judged.
# Usage: bench/startup.sh   (BUILD=dir the build folder, RUNS=n the runs of each command)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build-bench}
runs=${RUNS:-1000}

missing=()
command -v fc-solve >/dev/null || missing+=(freecell-solver-bin)
command -v hyperfine >/dev/null || missing+=(hyperfine)
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing ${missing[*]}" >&2
    if [ "$(id -u)" = 0 ]; then apt-get install -y "${missing[@]}" >/dev/null
    else sudo apt-get install -y "${missing[@]}" >/dev/null; fi || echo "could not install ${missing[*]}" >&2
fi
command -v fc-solve >/dev/null || { echo "fc-solve is needed" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFREECELL_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-6}" --target freecell >/dev/null
program="$build/desktop/freecell"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --print-deal 1 >"$work/deal1.txt"

# Objects the loader maps for a command: the program's own libraries, not the loader or the vDSO.
mapped() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c "generating link map" || true; }
# The libraries it maps, by name.
names() { LD_DEBUG=files "$@" 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*\) .*generating link map.*/\1/p' | sort -u | tr '\n' ' '; }

echo "== shared libraries mapped =="
failed=0
for cmd in "$program --print-deal 1" "$program --solve 1" "$program --print-daily 2024-06-15" \
           "fc-solve $work/deal1.txt"; do
    # shellcheck disable=SC2086
    label=${cmd#"$build"/desktop/}
    printf '%-36s %3d  %s\n' "${label//$work\//}" "$(mapped $cmd)" "$(names $cmd)"
    # shellcheck disable=SC2086
    case "$cmd" in "$program"*) if names $cmd | grep -q SDL; then failed=1; fi ;; esac
done
printf '%-36s %3d  (for comparison: playing)\n' "freecell --headless --frames 1" \
    "$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy mapped "$program" --headless --frames 1 --data-dir "$work/data")"

echo "== mean wall time over $runs runs =="
if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 50 --runs "$runs" --export-json "$work/times.json" \
        "$program --print-deal 1" "$program --solve 1" "fc-solve $work/deal1.txt" >/dev/null 2>&1
    python3 - "$work/times.json" "$build/desktop/" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
theirs = results[-1]["mean"]
for r in results:
    name = r["command"].replace(sys.argv[2], "").split(" /")[0]
    print(f'{name:<28} {r["mean"] * 1000:6.2f} ms ± {r["stddev"] * 1000:4.2f}   min {r["min"] * 1000:5.2f}'
          f'   fc-solve/this {theirs / r["mean"]:.2f}')
PY
else
    for cmd in "$program --print-deal 1" "$program --solve 1" "fc-solve $work/deal1.txt"; do
        start=$(date +%s%N)
        # shellcheck disable=SC2086
        for _ in $(seq "$runs"); do $cmd >/dev/null; done
        end=$(date +%s%N)
        printf '%-28s %6.2f ms (a loop, shell included)\n' "${cmd#"$build"/desktop/}" \
            "$(echo "($end - $start) / $runs / 1000000" | bc -l)"
    done
fi
[ "$failed" = 0 ] || { echo "a command-line mode maps SDL"; exit 1; }
