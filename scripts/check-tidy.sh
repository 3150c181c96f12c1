#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the project's own sources with a build's compile database.
# Usage: scripts/check-tidy.sh [BUILD_DIR] [FILE...]   (default build-tidy, configured here if missing)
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

if [ $# -gt 0 ]; then
  files=("$@")
else
  # Every translation unit of the project in the database (nothing from build folders or the system).
  mapfile -t files < <(python3 - "$build/compile_commands.json" "$PWD" <<'PY'
import json, os, sys
root = sys.argv[2]
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.startswith("..") or rel.startswith("build") or "/CMakeFiles/" in rel or rel in seen:
        continue
    seen.add(rel)
    print(rel)
PY
  )
fi
[ ${#files[@]} -eq 0 ] && { echo "check-tidy: no sources" >&2; exit 2; }

# Headers of the project are checked through the sources that include them.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P "$(nproc)" "$tidy" -p "$build" --quiet --warnings-as-errors='*' \
    --header-filter="^$PWD/(Classes|engine|host|desktop|tests|bench)/" >"$log" 2>&1 || status=$?
grep -E "warning:|error:" "$log" | sort -u || true
if [ "$status" -ne 0 ]; then
  echo "check-tidy: findings above (full output: rerun with the files named)" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} files clean"
