#!/usr/bin/env bash
# Regenerates the atlas and the sounds in assets/freecell/ and renders preview pictures into build-assets/preview/.
set -euo pipefail
cd "$(dirname "$0")/.."
export PYTHONDONTWRITEBYTECODE=1
/usr/bin/python3 tools/gen_atlas.py
/usr/bin/python3 tools/gen_sounds.py
/usr/bin/python3 tools/preview.py
git status --short assets/freecell
