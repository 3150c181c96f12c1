#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root and plays from there (a deal and a
# headless screenshot, assets found beside the unpacked program); validates the menu entry and the
# software-centre data, and checks that the committed icons regenerate byte for byte.
# Usage: scripts/check-package.sh [BUILD_DIR]   (default: build-tests, as ./run-tests leaves it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tests}
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" --target freecell
rm -f "$build"/freecell_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/freecell_*.deb)
echo "package: $deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
app_id=net.freecellgame.FreeCell
for f in usr/bin/freecell usr/lib/freecell/libfreecell-game.so usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
         usr/share/freecell/assets/freecell/sprite.qoi; do
  [ -e "$work/root/$f" ] || { echo "missing in the package: $f"; exit 1; }
done
for size in 16 24 32 48 64 128 256 512; do
  [ -f "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] || {
    echo "missing icon ${size}x${size}"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q "fonts-liberation" || { echo "package does not depend on its fonts"; exit 1; }
# SDL_mixer and SDL2_image are opened at run time: no shared-library scan finds them, the package
# must name them.
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-mixer-2.0-0" || { echo "package does not depend on SDL_mixer"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-image-2.0-0" || {
  echo "package does not depend on SDL2_image"; exit 1; }

# The unpacked program finds the unpacked assets, not the source tree's.
exe="$work/root/usr/bin/freecell"
game="$work/root/usr/lib/freecell/libfreecell-game.so"
# Loaded when sound or a picture decoder is wanted, not at start-up: the loader would map them and
# their codecs before main.
for lib in libSDL2_mixer libSDL2_image; do
  if readelf -d "$exe" "$game" | grep -q "NEEDED.*$lib"; then
    echo "the program or its game links $lib at start-up"; exit 1
  fi
done
# The program prints deals and solutions on the C library alone; the game, loaded to play, has SDL.
others=$(readelf -d "$exe" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p' | grep -v -e '^libc\.so\.6$' -e '^ld-linux' || true)
[ -z "$others" ] || { echo "the program links more than the C library:" $others; exit 1; }
readelf -d "$game" | grep -q "NEEDED.*libSDL2-2.0" || { echo "the game library does not link SDL"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0" || { echo "package does not depend on SDL"; exit 1; }
"$exe" --print-deal 1 > "$work/deal.txt"
[ "$(wc -l < "$work/deal.txt")" -eq 8 ] || { echo "--print-deal 1 gave:"; cat "$work/deal.txt"; exit 1; }
grep -q "^JD KD 2S 4C 3S 6D 6S$" "$work/deal.txt" || { echo "unexpected deal 1"; cat "$work/deal.txt"; exit 1; }
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$exe" --headless --frames 240 --verbose \
  --data-dir "$work/data" --screenshot "$work/shot.png" 2> "$work/log.txt"
grep -qx "assets: $work/root/usr/share/freecell/assets" "$work/log.txt" || {
  echo "the unpacked program did not use its own assets:"; head -3 "$work/log.txt"; exit 1; }
[ "$(stat -c %s "$work/shot.png")" -gt 20000 ] || { echo "screenshot looks empty"; exit 1; }
# Quiet by default: nothing on stdout or stderr without --verbose.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$exe" --headless --frames 30 --data-dir "$work/data" \
  > "$work/quiet.txt" 2>&1
[ ! -s "$work/quiet.txt" ] || { echo "a plain run printed:"; head -3 "$work/quiet.txt"; exit 1; }

desktop-file-validate "$work/root/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app_id.metainfo.xml"

python3 tools/gen_icons.py "$work/icons"
for size in 16 24 32 48 64 128 256 512; do
  cmp "$work/icons/$size.png" "desktop/icons/$size.png" || {
    echo "desktop/icons/$size.png differs from what tools/gen_icons.py makes"; exit 1; }
done
echo "package check passed"
