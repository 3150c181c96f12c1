#!/usr/bin/env bash
# Fails if any C++ source of the project differs from what clang-format makes of it (changes nothing).
# Usage: scripts/check-format.sh [FILE...]   (default: every tracked .h/.cpp outside build folders)
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || { echo "check-format: $format not found" >&2; exit 2; }

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
fi
[ ${#files[@]} -eq 0 ] && exit 0

# -n: report only; -Werror: a needed change is an error.
printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$format" --style=file -n -Werror
echo "check-format: ${#files[@]} files clean"
