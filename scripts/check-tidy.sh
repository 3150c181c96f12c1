#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the project's own sources with a build's compile database.
# Usage: scripts/check-tidy.sh [BUILD_DIR] [FILE...]   (default build-tidy, configured here if missing)
# With no files: every library, program, benchmark and test-support source on its own, and the test
# files (tests/**/*Test.cpp) of each test program together as one translation unit, which reads
# GoogleTest and the engine's headers once per program instead of once per file (a fifth of the time).
# A test program whose files do not compile as one is checked file by file instead.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-tidy}
shift || true
tidy=${CLANG_TIDY:-clang-tidy}
command -v "$tidy" >/dev/null || { echo "check-tidy: $tidy not found" >&2; exit 2; }

# Clang reads the database: configure with clang so the flags in it are ones clang knows (configured
# every time, so the database follows the CMake files).
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DFREECELL_TEST_PCH=OFF >/dev/null
# Nothing is built: the only generated header comes from the configure step.

exec python3 - "$tidy" "$build" "$(nproc)" "$@" <<'PY'
import collections, json, os, re, shutil, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

tidy, build, jobs, named = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
root = os.getcwd()
work = os.path.join(root, build, "tidy-run")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(os.path.join(work, "unity"))
header_filter = "^%s/(Classes|engine|host|desktop|android|tests|bench)/" % root

entries = json.load(open(os.path.join(build, "compile_commands.json")))
singles, groups, seen = [], collections.defaultdict(list), set()
for entry in entries:
    rel = os.path.relpath(os.path.normpath(os.path.join(entry["directory"], entry["file"])), root)
    # Only the project's own sources: nothing from build folders or the system.
    if rel.startswith("..") or rel.startswith("build") or "/CMakeFiles/" in rel or rel in seen:
        continue
    seen.add(rel)
    target = re.search(r"CMakeFiles/([^/ ]+)\.dir/", entry.get("command", " ".join(entry.get("arguments", []))))
    if not named and rel.startswith("tests/") and rel.endswith("Test.cpp") and target:
        groups[target.group(1)].append((rel, entry))
    else:
        singles.append(rel)
if named:
    singles = named

# A unity file per test program, in the database with that program's flags, and the checks a file
# under tests/ gets.
unity_jobs = []
for name, members in sorted(groups.items(), key=lambda g: -len(g[1])):
    members.sort()
    unity = os.path.join(work, "unity", name + ".cpp")
    with open(unity, "w") as out:
        out.write("// The test files of %s as one translation unit, for clang-tidy only.\n" % name)
        for rel, _ in members:
            out.write('#include "%s/%s" // NOLINT(bugprone-suspicious-include)\n' % (root, rel))
    first = members[0][1]
    entry = {"directory": first["directory"], "file": unity}
    if "command" in first:
        entry["command"] = first["command"].replace(first["file"], unity)
    else:
        entry["arguments"] = [unity if a == first["file"] else a for a in first["arguments"]]
    entries.append(entry)
    unity_jobs.append((name, unity, [rel for rel, _ in members]))
json.dump(entries, open(os.path.join(work, "compile_commands.json"), "w"))
if groups:
    config = subprocess.run([tidy, "-p", work, "--dump-config", "tests/CMakeLists.txt"],
                            check=True, capture_output=True, text=True).stdout
    open(os.path.join(work, "unity", ".clang-tidy"), "w").write(config)
if not singles and not groups:
    sys.exit("check-tidy: no sources")


def run(files):
    proc = subprocess.run([tidy, "-p", work, "--quiet", "--warnings-as-errors=*",
                           "--header-filter=" + header_filter] + files,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return proc.returncode, proc.stdout


# The unity files first (the longest jobs), then the other sources four to a job.
batches = [[unity] for _, unity, _ in unity_jobs] + [singles[i:i + 4] for i in range(0, len(singles), 4)]
with ThreadPoolExecutor(jobs) as pool:
    results = list(pool.map(run, batches))
    # A unity file that does not compile (names clashing between its files): the files one by one.
    kept, retry = results[len(unity_jobs):], []
    for (name, _, members), (status, output) in zip(unity_jobs, results):
        if status != 0 and "clang-diagnostic-error" in output:
            print("check-tidy: the test files of %s do not compile as one; checked one by one" % name)
            retry += [[m] for m in members]
        else:
            kept.append((status, output))
    results = kept + list(pool.map(run, retry))

log = os.path.join(work, "output.txt")
with open(log, "w") as out:
    out.write("".join(output for _, output in results))
findings = sorted({line for _, output in results for line in output.splitlines()
                   if "warning:" in line or "error:" in line})
for line in findings:
    print(line)
if any(status != 0 for status, _ in results):
    sys.exit("check-tidy: findings above (full output: %s)" % os.path.relpath(log, root))
count = len(singles) + sum(len(members) for _, _, members in unity_jobs)
print("check-tidy: %d files clean" % count)
PY
