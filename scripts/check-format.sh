#!/usr/bin/env bash
# Fails if any C++ source of the project differs from what clang-format makes of it (changes nothing).
# Usage: scripts/check-format.sh [FILE...]   (default: every .h/.cpp of the tree, tracked or new, that git
# does not ignore, so build folders are left out)
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || { echo "check-format: $format not found" >&2; exit 2; }

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | sort -u)
fi
# A file deleted but not yet committed is not there to check.
existing=()
for f in "${files[@]}"; do
  [ -f "$f" ] && existing+=("$f")
done
[ ${#existing[@]} -eq 0 ] && { echo "check-format: no files"; exit 0; }

# -n: report only; -Werror: a needed change is an error. Only the names of the files are listed (the
# tool prints every place it would change).
status=0
output=$(printf '%s\0' "${existing[@]}" |
  xargs -0 -n 40 -P "$(nproc)" "$format" --style=file -n -Werror 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  unformatted=$(printf '%s\n' "$output" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
  if [ -z "$unformatted" ]; then
    printf '%s\n' "$output" | head -20 # the tool itself failed (a bad .clang-format, a file it cannot read)
    echo "check-format: $format failed" >&2
    exit 2
  fi
  printf 'not formatted: %s\n' $unformatted
  echo "check-format: $(wc -w <<<"$unformatted") files differ; clang-format -i them" >&2
  exit 1
fi
echo "check-format: ${#existing[@]} files clean"
