#!/usr/bin/python3
# Builds the texture atlas sprite.qoi and its property list sprite.pv.plist from the drawings, and the
# desktop's sharp card pages desktop_cards_*.qoi with their property lists.
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import qoi  # noqa: E402
import ui_art  # noqa: E402
from artlib import SUIT_LETTERS, atomic_write_bytes  # noqa: E402
from cards import card_back, card_face, slot_picture  # noqa: E402
from pack import GUTTER, pack, plist_text  # noqa: E402

BASE_SCALE = 2  # pixels per design unit unless a frame says otherwise

# The desktop's cards: 324 x 450 pixels, drawn by the same code 2.25 times larger, so a card shown up to
# 324 pixels wide (a 4K table's are about 300) is only ever scaled down. Still 72 x 100 units each.
DESKTOP_SCALE = 2.25
DESKTOP_DENSITY = BASE_SCALE * DESKTOP_SCALE
# Seven frames a row: a page of 13 cards is two rows, about 2 megapixels, so each decodes on its own
# quickly and little is held at once.
DESKTOP_PAGE_WIDTH = 7 * (int(144 * DESKTOP_SCALE) + 4)
DESKTOP_PAGE_HEIGHT = 2 * (int(200 * DESKTOP_SCALE) + 4)


def build_frames():
    """Every frame the game asks for: (name, picture, pixels per unit, extrude edges)."""
    frames = []

    def add(name, img, scale=BASE_SCALE, extrude=False):
        frames.append((name, img, scale, extrude))

    # Full-bleed background at one pixel per unit; extra height at the bottom serves tall phones.
    add("bg.png", ui_art.felt_background(640, 1420), 1, True)
    add("foundation.png", slot_picture("foundation"))
    add("freecell.png", slot_picture("freecell"))
    for suit in SUIT_LETTERS:
        for rank in range(1, 14):
            add("%d%s.png" % (rank, suit), card_face(rank, suit))
    for suit in SUIT_LETTERS:
        # 100 x 100 units; shown at 8 to 20 units, so 0.8 px per unit is plenty.
        add("par_%s.png" % suit, ui_art.sparkle(suit, 80), 0.8)
    add("settings.png", ui_art.icon_settings())
    add("game.png", ui_art.icon_game())
    add("undo.png", ui_art.icon_undo())
    add("complete.png", ui_art.icon_complete())
    add("btn1.png", ui_art.button_green())
    add("btn2.png", ui_art.button_orange())
    add("btn_info.png", ui_art.button_records())
    add("btnleft.png", ui_art.button_secondary())
    add("btnright.png", ui_art.button_primary())
    add("congra_bg.png", ui_art.congra_panel(), 1)
    add("congra_star.png", ui_art.congra_star())
    add("other_bg.png", ui_art.dialog_panel(), 1)
    add("inputbox.png", ui_art.input_field())
    add("promote1.png", ui_art.promote_picture(card_face), 1)
    return frames


def _extrude(atlas, x, y, w, h):
    # Repeat the outermost pixels into the gutter so an opaque picture has no faint seam at its edges.
    for i in range(1, GUTTER + 1):
        atlas.paste(atlas.crop((x, y, x + w, y + 1)), (x, y - i))
        atlas.paste(atlas.crop((x, y + h - 1, x + w, y + h)), (x, y + h - 1 + i))
    for i in range(1, GUTTER + 1):
        atlas.paste(atlas.crop((x, y - GUTTER, x + 1, y + h + GUTTER)), (x - i, y - GUTTER))
        atlas.paste(atlas.crop((x + w - 1, y - GUTTER, x + w, y + h + GUTTER)), (x + w - 1 + i, y - GUTTER))


def build_atlas(out_dir):
    frames = build_frames()
    size, placed = pack([(n, img, s) for n, img, s, _ in frames])
    atlas = Image.new("RGBA", size, (0, 0, 0, 0))
    for name, img, scale, extrude in frames:
        x, y, w, h, _ = placed[name]
        atlas.paste(img, (x, y))
        if extrude:
            _extrude(atlas, x, y, w, h)
    atomic_write_bytes(os.path.join(out_dir, "sprite.qoi"), qoi.encode(atlas))
    atomic_write_bytes(
        os.path.join(out_dir, "sprite.pv.plist"), plist_text(size, placed, texture="sprite.qoi").encode("utf-8")
    )
    return size, placed, frames


def desktop_pages():
    """The desktop's pages: (file stem, [(frame name, picture)]), one per suit and one for the table."""
    pages = []
    for suit in SUIT_LETTERS:
        faces = [("%d%s.png" % (rank, suit), card_face(rank, suit, scale=DESKTOP_SCALE)) for rank in range(1, 14)]
        pages.append(("desktop_cards_%s" % suit, faces))
    table = [
        ("back.png", card_back(scale=DESKTOP_SCALE)),
        ("foundation.png", slot_picture("foundation", scale=DESKTOP_SCALE)),
        ("freecell.png", slot_picture("freecell", scale=DESKTOP_SCALE)),
    ]
    pages.append(("desktop_cards_table", table))
    return pages


def build_desktop_pages(out_dir):
    sizes = []
    for stem, frames in desktop_pages():
        size, placed = pack(
            [(n, img, DESKTOP_DENSITY) for n, img in frames], width=DESKTOP_PAGE_WIDTH, max_height=DESKTOP_PAGE_HEIGHT
        )
        page = Image.new("RGBA", size, (0, 0, 0, 0))
        for name, img in frames:
            x, y, _, _, _ = placed[name]
            page.paste(img, (x, y))
        texture = stem + ".qoi"
        atomic_write_bytes(os.path.join(out_dir, texture), qoi.encode(page))
        plist = plist_text(size, placed, texture=texture, base_scale=DESKTOP_DENSITY)
        atomic_write_bytes(os.path.join(out_dir, stem + ".pv.plist"), plist.encode("utf-8"))
        sizes.append((stem, size, len(frames)))
    return sizes


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "assets", "freecell"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    size, placed, _ = build_atlas(args.out)
    used = sum(w * h for _, _, w, h, _ in placed.values())
    print("sprite.qoi %dx%d, %d frames, %.0f%% filled" % (size[0], size[1], len(placed), 100.0 * used / (size[0] * size[1])))
    for stem, page, count in build_desktop_pages(args.out):
        print("%s.qoi %dx%d, %d frames" % (stem, page[0], page[1], count))


if __name__ == "__main__":
    main()
