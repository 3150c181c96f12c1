#!/usr/bin/env bash
# Fails if the project's CMake targets link in a cycle or upward against the layer order below.
# Usage: scripts/check-deps.sh [WORK_DIR]   (a throwaway configure tree; default: a temporary one)
set -euo pipefail
cd "$(dirname "$0")/.."

work=${1:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
# Only the project's own targets, in one graph.
cat >"$work/CMakeGraphVizOptions.cmake" <<'EOF'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_IMPORTED_TARGETS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
EOF
cmake -S . -B "$work" -DFREECELL_TESTS=ON -DFREECELL_BENCH=ON --graphviz="$work/deps.dot" >/dev/null

python3 - "$work/deps.dot" <<'PY'
import re
import sys

# Each library links only libraries of a lower rank. Libraries at one rank never link each other.
# Targets not named here (tests, benchmarks, their support) are the top: nothing named links them.
RANKS = [
    ["engine_services", "host_settings", "fc_rules"],
    ["engine_scene", "host_common", "fc_files", "fc_solver"],
    ["engine_testing", "host", "fc_session"],
    ["host_jni", "freecell_host_jni"],
    ["fc_global"],
    ["fc_controls"],
    ["fc_screens"],
    ["fc_table"],
    ["fc_app", "freecell_desktop"],
    ["freecell", "freecell_android"],
]
# Plain C++: no engine and no host at all, not even through another library.
PLAIN = {"fc_rules", "fc_session", "fc_solver", "host_common", "host_settings", "freecell_desktop"}
# What only tests and test support may link.
TEST_ONLY = {"engine_testing"}

rank = {name: i for i, names in enumerate(RANKS) for name in names}
labels, edges = {}, {}
with open(sys.argv[1]) as dot:
    for line in dot:
        m = re.match(r'\s*"(node\d+)" \[ label = "([^"]+)"', line)
        if m:
            labels[m.group(1)] = m.group(2)
            continue
        m = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
        # A test program's precompiled header shows as a link to itself.
        if m and m.group(1) != m.group(2):
            edges.setdefault(m.group(1), set()).add(m.group(2))
links = {labels[a]: {labels[b] for b in bs} for a, bs in edges.items()}
targets = set(labels.values())

faults = []
missing = sorted(set(rank) - targets - {"host_jni", "freecell_host_jni", "freecell_android"})
if missing:
    faults.append("not found (renamed?): " + ", ".join(missing))

for a in sorted(links):
    for b in sorted(links[a]):
        if a in rank and b not in rank:
            faults.append(f"{a} links {b}, which is not a library of the layers")
        elif a in rank and rank[b] >= rank[a]:
            faults.append(f"{a} links {b} (same layer or above)")
        if b in TEST_ONLY and a in rank and a not in TEST_ONLY:
            faults.append(f"{a} links the test library {b}")

def reach(start):
    seen, todo = set(), [start]
    while todo:
        for n in links.get(todo.pop(), ()):
            if n not in seen:
                seen.add(n)
                todo.append(n)
    return seen

for a in sorted(PLAIN & targets):
    bad = sorted(n for n in reach(a) if n.startswith(("engine_", "host")) and n not in PLAIN)
    if bad:
        faults.append(f"{a} is plain C++ but reaches {', '.join(bad)}")

# Cycles, by depth-first search (colour: 1 on the path, 2 done).
colour, path = {}, []
def visit(n):
    colour[n] = 1
    path.append(n)
    for m in sorted(links.get(n, ())):
        if colour.get(m) == 1:
            faults.append("cycle: " + " -> ".join(path[path.index(m):] + [m]))
        elif m not in colour:
            visit(m)
    path.pop()
    colour[n] = 2
sys.setrecursionlimit(10000)
for n in sorted(targets):
    if n not in colour:
        visit(n)

if faults:
    print("check-deps: " + "\ncheck-deps: ".join(faults), file=sys.stderr)
    sys.exit(1)
print(f"check-deps: {len(targets)} targets, no cycle, every link downward")
PY
