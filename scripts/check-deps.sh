#!/usr/bin/env bash
# Fails if the project's CMake targets link in a cycle or upward against the layer order below, if a
# file of a library includes a header of a library its own does not link, or if a library links one
# PUBLIC that none of its headers needs.
# Usage: scripts/check-deps.sh [WORK_DIR]   (a throwaway configure tree; default: a temporary one)
set -euo pipefail
cd "$(dirname "$0")/.."

work=${1:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/.cmake/api/v1/query"
# The file API's code model: each target's sources and include paths.
touch "$work/.cmake/api/v1/query/codemodel-v2"
# Only the project's own targets, in one graph.
cat >"$work/CMakeGraphVizOptions.cmake" <<'EOF'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_IMPORTED_TARGETS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
EOF
cmake -S . -B "$work" -DFREECELL_TESTS=ON -DFREECELL_BENCH=ON --graphviz="$work/deps.dot" >/dev/null

python3 - "$work/deps.dot" "$work" "$PWD" <<'PY'
import glob
import json
import os
import re
import sys

# Each library links only libraries of a lower rank. Libraries at one rank never link each other.
# Targets not named here (tests, benchmarks, their support) are the top: nothing named links them.
RANKS = [
    ["engine_services", "host_settings", "fc_rules"],
    ["engine_core", "host_common", "fc_files", "fc_solver"],
    ["engine_graphics", "engine_audio"],
    ["engine_platform"],
    ["engine_scene"],
    ["engine_testing", "host", "fc_session", "fc_controls"],
    ["host_jni", "freecell_host_jni"],
    ["fc_global"],
    ["fc_screens", "fc_table"],
    ["fc_app", "freecell_desktop"],
    ["freecell_game", "freecell_android"],
    ["freecell"],
]
# Plain C++: no engine and no host at all, not even through another library.
PLAIN = {"fc_rules", "fc_session", "fc_solver", "host_common", "host_settings", "freecell_desktop"}
# What only tests and test support may link.
TEST_ONLY = {"engine_testing"}
# Libraries that know no game: they reach nothing but the engine.
ENGINE_ONLY = {"fc_controls"}

rank = {name: i for i, names in enumerate(RANKS) for name in names}
labels, edges = {}, {}
with open(sys.argv[1]) as dot:
    for line in dot:
        m = re.match(r'\s*"(node\d+)" \[ label = "([^"]+)"', line)
        if m:
            labels[m.group(1)] = m.group(2)
            continue
        m = re.match(r'\s*"(node\d+)" -> "(node\d+)"(.*)', line)
        # A test program's precompiled header shows as a link to itself.
        if m and m.group(1) != m.group(2):
            # The graph draws PUBLIC links solid, INTERFACE ones dashed and PRIVATE ones dotted.
            style = re.search(r"style = (\w+)", m.group(3))
            edges.setdefault(m.group(1), {})[m.group(2)] = style.group(1) if style else "solid"
links = {labels[a]: set(labels[b] for b in bs) for a, bs in edges.items()}
styles = {(labels[a], labels[b]): s for a, bs in edges.items() for b, s in bs.items()}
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

for a in sorted(ENGINE_ONLY & targets):
    bad = sorted(n for n in reach(a) if not n.startswith("engine_"))
    if bad:
        faults.append(f"{a} knows no game but reaches {', '.join(bad)}")

# Includes, from the file API's code model: a header belongs to the library whose sources hold it or
# its source file of the same stem, else to the libraries of its folder.
reply = os.path.join(sys.argv[2], ".cmake/api/v1/reply")
root = sys.argv[3]
index = json.load(open(sorted(glob.glob(os.path.join(reply, "index-*.json")))[-1]))
model = json.load(open(os.path.join(reply, index["reply"]["codemodel-v2"]["jsonFile"])))
libs = {}
for entry in model["configurations"][0]["targets"]:
    t = json.load(open(os.path.join(reply, entry["jsonFile"])))
    if t["name"] not in rank:
        continue
    includes = []
    for group in t.get("compileGroups", []):
        for inc in group["includes"]:
            if inc["path"] not in includes:
                includes.append(inc["path"])
    libs[t["name"]] = {
        "type": t["type"],
        "dir": os.path.join(root, t["paths"]["source"]),
        "sources": [os.path.join(root, s["path"]) for s in t.get("sources", []) if not os.path.isabs(s["path"])],
        "includes": includes,
    }
by_stem, by_dir = {}, {}
for name, lib in libs.items():
    by_dir.setdefault(lib["dir"], set()).add(name)
    for src in lib["sources"]:
        by_stem.setdefault(os.path.splitext(src)[0], set()).add(name)

def owners(path):
    return by_stem.get(os.path.splitext(path)[0]) or by_dir.get(os.path.dirname(path), set())

def usable(name):
    # What a library's sources compile against: what it links, and through those what they pass on
    # (PUBLIC and INTERFACE links, as CMake hands on their include folders).
    seen, todo = set(), list(links.get(name, ()))
    while todo:
        n = todo.pop()
        if n in seen:
            continue
        seen.add(n)
        todo.extend(d for d in links.get(n, ()) if styles[(n, d)] != "dotted")
    return seen

include_line = re.compile(r'\s*#\s*include\s*"([^"]+)"')
needed = {}  # what each library's headers include, so what its users must see
for name, lib in sorted(libs.items()):
    own = set(s for s in lib["sources"] if os.path.isfile(s))
    own |= set(h for h in glob.glob(os.path.join(lib["dir"], "*.h")) if name in owners(h))
    for path in sorted(own):
        for line in open(path, errors="replace"):
            m = include_line.match(line)
            if not m:
                continue
            # Where the compiler finds it, else (an include that cannot build) the project's own.
            found = None
            for d in [os.path.dirname(path)] + lib["includes"] + sorted(by_dir):
                candidate = os.path.normpath(os.path.join(d, m.group(1)))
                if os.path.isfile(candidate):
                    found = candidate
                    break
            theirs = owners(found) if found else set()
            if not theirs or name in theirs:
                continue
            if path.endswith(".h"):
                needed.setdefault(name, set()).update(theirs)
            if not theirs & usable(name):
                faults.append(f"{os.path.relpath(path, root)} includes {m.group(1)} of "
                              f"{', '.join(sorted(theirs))}, which {name} does not link")
for name, lib in sorted(libs.items()):
    if lib["type"] in ("EXECUTABLE", "INTERFACE_LIBRARY"):
        continue
    for dep in sorted(links.get(name, set()) & set(libs)):
        if styles[(name, dep)] == "solid" and dep not in needed.get(name, set()):
            faults.append(f"{name} links {dep} PUBLIC, but no header of it includes one of {dep}: "
                          "link it PRIVATE")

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
print(f"check-deps: {len(targets)} targets, no cycle, every link downward, every include linked")
PY
