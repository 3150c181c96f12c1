#!/usr/bin/env bash
# Re-runs the asset generators in tools/ and fails if the committed assets differ from what they make.
set -euo pipefail
cd "$(dirname "$0")/.."
export PYTHONDONTWRITEBYTECODE=1
/usr/bin/python3 tools/gen_atlas.py
/usr/bin/python3 tools/gen_sounds.py
# Anything changed or new under assets/ means the generators and the committed files disagree.
untracked=$(git ls-files --others --exclude-standard -- assets)
if ! git diff --exit-code --stat -- assets || [ -n "$untracked" ]; then
  [ -n "$untracked" ] && printf 'not committed: %s\n' $untracked
  echo "check-assets: the generators' output differs from assets/ (run tools/regen-assets.sh and commit)" >&2
  exit 1
fi
echo "check-assets: assets/ matches the generators"
