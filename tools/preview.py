#!/usr/bin/python3
# Renders preview sheets from the committed atlas: all cards, and mock-ups of the screens at their layout sizes.
import argparse
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw  # noqa: E402

import qoi  # noqa: E402
from artlib import font  # noqa: E402

OUT_SCALE = 2  # output pixels per design unit, like a 1280-wide phone


def load_atlas(folder):
    text = open(os.path.join(folder, "sprite.pv.plist"), encoding="utf-8").read()
    with open(os.path.join(folder, "sprite.qoi"), "rb") as f:
        w, h, rgba = qoi.decode(f.read())
    atlas = Image.frombytes("RGBA", (w, h), rgba)
    base = float(re.search(r"<key>metadata</key>.*?<key>scale</key>\s*<real>([\d.]+)</real>", text, re.S).group(1))
    frames = {}
    for m in re.finditer(r"<key>([^<]+)</key>\s*<dict>(\s*<key>frame</key>.*?)</dict>", text, re.S):
        name, body = m.group(1), m.group(2)
        r = re.search(r"<key>frame</key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>", body)
        if not r:
            continue
        x, y, w, h = map(int, r.groups())
        s = re.search(r"<key>scale</key>\s*<real>([\d.]+)</real>", body)
        frames[name] = (atlas.crop((x, y, x + w, y + h)), float(s.group(1)) if s else base)
    return frames


def load_strings(path):
    table = {}
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n").strip(" ")
        if "=" not in line:
            continue
        k, v = line.split("=", 1)
        k, v = k.strip(" "), v.strip(" ").replace("<br>", "\n").replace("<indent>", " " * 8)
        if k and v:
            table[k] = v
    return table


class Screen:
    """Design units, origin bottom left, y up; drawn at OUT_SCALE pixels per unit."""

    def __init__(self, frames, strings, w=640, h=1136, chinese=False):
        self.f, self.s, self.W, self.H, self.zh = frames, strings, w, h, chinese
        self.img = Image.new("RGBA", (w * OUT_SCALE, h * OUT_SCALE), (0, 0, 0, 255))

    def size(self, name, scale=1.0):
        img, s = self.f[name]
        return img.width / s * scale, img.height / s * scale

    def sprite(self, name, x, y, anchor=(0.5, 0.5), scale=1.0, flip=False, opacity=255):
        img, s = self.f[name]
        cw, ch = img.width / s * scale, img.height / s * scale
        px = (int(round(cw * OUT_SCALE)), int(round(ch * OUT_SCALE)))
        pic = img.resize(px, Image.LANCZOS)
        if flip:
            pic = pic.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
        if opacity != 255:
            pic.putalpha(pic.getchannel("A").point(lambda v: v * opacity // 255))
        left = (x - cw * anchor[0]) * OUT_SCALE
        top = (self.H - (y + ch * (1 - anchor[1]))) * OUT_SCALE
        self.img.alpha_composite(pic, (int(round(left)), int(round(top))))
        return cw, ch

    def text(self, key_or_text, size, x, y, anchor=(0.5, 0.5), color=(255, 255, 255), outline=False, fmt=None,
             max_w=None, raw=False):
        t = key_or_text if raw else self.s.get(key_or_text, key_or_text)
        if fmt is not None:
            t = t % fmt
        fname = "wqy-microhei.ttc" if self.zh else "LiberationSans-Regular.ttf"
        try:
            f = font(fname, size * OUT_SCALE)
        except SystemExit:
            f = font("DejaVuSans.ttf", size * OUT_SCALE)
        d = ImageDraw.Draw(self.img)
        bb = d.multiline_textbbox((0, 0), t, font=f)
        w, h = (bb[2] - bb[0]) / OUT_SCALE, (bb[3] - bb[1]) / OUT_SCALE
        sc = 1.0
        if max_w and w > max_w:
            sc = max_w / w
            f = font(fname, size * OUT_SCALE * sc)
            bb = d.multiline_textbbox((0, 0), t, font=f)
            w, h = (bb[2] - bb[0]) / OUT_SCALE, (bb[3] - bb[1]) / OUT_SCALE
        left = (x - w * anchor[0]) * OUT_SCALE - bb[0]
        top = (self.H - (y + h * (1 - anchor[1]))) * OUT_SCALE - bb[1]
        if outline:
            for dx, dy in ((1, 1), (-1, -1), (1, -1), (-1, 1), (2, 2)):
                d.multiline_text((left + dx, top + dy), t, font=f, fill=(0, 0, 0))
        d.multiline_text((left, top), t, font=f, fill=color)
        return w, h

    def rect(self, x0, y0, x1, y1, color):
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        ImageDraw.Draw(layer).rectangle(
            [x0 * OUT_SCALE, (self.H - y1) * OUT_SCALE, x1 * OUT_SCALE, (self.H - y0) * OUT_SCALE], fill=color
        )
        self.img.alpha_composite(layer)

    def button(self, pic, caption, x, y, scale, size):
        cw, ch = self.sprite(pic, x, y, scale=scale)
        img, s = self.f[pic]
        # the caption is a child of the scaled button, so the allowed local width counts twice on screen
        allowed = (img.width / s - 32) * scale * scale
        self.text(caption, size * scale, x, y, max_w=allowed)


def deal(seed):
    rng = random.Random(seed)
    deck = ["%d%s.png" % (r, s) for s in "cdhs" for r in range(1, 14)]
    rng.shuffle(deck)
    cols = [[] for _ in range(8)]
    for i, c in enumerate(deck):
        cols[i % 8].append(c)
    return cols


def table(sc, squeeze_col=2):
    W, H = sc.W, sc.H
    sc.sprite("bg.png", W / 2, H, anchor=(0.5, 1))
    for i in range(4):
        sc.sprite("foundation.png", 14 + i * 73.6, H - 6, anchor=(0, 1))
        sc.sprite("freecell.png", 330 + i * 73.6, H - 6, anchor=(0, 1))
    cw, ch = sc.size("1c.png")
    top = H - 196
    cols = deal(7)
    # a couple of cards played, to show the piles
    sc.sprite("1h.png", 14 + 73.6, H - 6, anchor=(0, 1))
    sc.sprite("9s.png", 330, H - 6, anchor=(0, 1))
    for c in range(8):
        x = (c + 0.5) * W * 0.125 - cw / 2
        sc.sprite("freecell.png", x, top + ch / 2, anchor=(0, 1))
        y = top + ch / 2
        for r, name in enumerate(cols[c]):
            sc.sprite(name, x, y, anchor=(0, 1))
            y -= 22 if (c == squeeze_col and r < len(cols[c]) - 2) else 50
    # status bar shown: band 0..90, numbers above it
    band_y = 0
    for i in range(90):
        t = i / 90 * 0.6 / 0.6
        v = int(200 * t)
        a = int(255 + (220 - 255) * t)
        sc.rect(0, band_y + i, W, band_y + i + 1, (v, v, v, a))
    bx = W / 2
    for key, pic, dx in (("Common_Settings", "settings.png", -230), ("Common_Game", "game.png", 0),
                         ("Common_Rollback", "undo.png", 230)):
        w, h = sc.sprite(pic, bx + dx, 45 + 10)
        sc.text(key, 22, bx + dx, 55 - h / 2 + 4 - 11)
    sy = 122 + 48
    w, _ = sc.text("123456", 32, bx - 190, sy, anchor=(1, 0.5))
    cw2, _ = sc.text("Common_Code", 28, bx - 190, sy - 48, anchor=(1, 0.5))
    sc.text("120", 32, bx - 96, sy, anchor=(0, 0.5))
    sc.text("Common_Score", 28, bx - 96 - 4, sy - 48, anchor=(0, 0.5))
    sc.text("3:07", 32, bx + 80, sy)
    sc.text("Common_Time", 28, bx + 80, sy - 48)
    sc.text("58", 32, bx + 226, sy)
    sc.text("Common_Moves", 28, bx + 226, sy - 48)


def win_screen(sc):
    table(sc)
    W, H = sc.W, sc.H
    cx, cy = W / 2, H / 2
    sc.rect(0, 0, W, H, (0, 0, 0, 60))
    bw, bh = sc.size("congra_bg.png", 1.2)
    sc.sprite("congra_bg.png", cx, cy, scale=1.2)
    w, h = sc.size("congra_bg.png")
    sw, sh = sc.size("congra_star.png")
    # star children in the panel's own coordinates, scaled with it
    ox, oy = cx - bw / 2, cy - bh / 2
    sc.sprite("congra_star.png", ox + (w - sw) * 1.2, oy + (h - sh - 16) * 1.2, scale=1.2)
    sc.sprite("congra_star.png", ox + sw * 1.2, oy + (h - sh - 16) * 1.2, scale=1.2, flip=True)
    yellow = (254, 240, 50)
    sc.text("Common_Congra", 40, cx + (20 if sc.zh else 0), cy + 160, color=yellow, outline=True)
    sc.text("Common_LevelCode", 26, cx - 120, cy + 100, fmt=(123456,))
    sc.text("Common_TotalCom", 26, cx + 156, cy + 100, anchor=(1, 0.5))
    nw, _ = sc.text("27", 26, cx + 156, cy + 100, anchor=(0, 0.5))
    sc.sprite("btn_info.png", cx + 156 + nw + 48, cy + 100, scale=1.4)
    sc.text("Common_ThisTime", 26, cx - 32, cy + 50)
    sc.text("Common_HighScore", 26, cx + 140, cy + 50)
    for i, (key, a, b) in enumerate((("Common_Score", "9864", "10250"), ("Common_TimeUsed", "2:00", "1:48"),
                                     ("Common_Moves", "90", "84"))):
        y = cy - 60 * i
        sc.text(key, 26, cx - 190, y)
        col = yellow if i == 0 else (255, 255, 255)
        sc.text(a, 30, cx - 32, y, color=col)
        sc.text(b, 30, cx + 140, y, color=col)
    bw1, _ = sc.size("btn1.png", 1.4)
    gap = 50
    x0 = cx - (2 * bw1 + gap) / 2 + bw1 / 2
    sc.button("btn1.png", "Common_Done", x0, cy - 180, 1.4, 24)
    sc.button("btn2.png", "Common_Next", x0 + bw1 + gap, cy - 180, 1.4, 24)


def input_screen(sc):
    table(sc)
    W, H = sc.W, sc.H
    cx, cy = W / 2, H / 2
    sc.sprite("other_bg.png", cx, cy)
    sc.text("Common_InputTitle", 30, cx, cy + 100, color=(254, 240, 50), outline=True)
    sc.sprite("inputbox.png", cx, cy)
    sc.text("482913", 30, cx, cy)
    bw, _ = sc.size("btn2.png", 1.6)
    x0 = cx - (2 * bw + 100) / 2 + bw / 2
    size = 26 if sc.zh else 16
    sc.button("btn2.png", "Common_OK", x0, cy - 100, 1.6, size)
    sc.button("btn2.png", "Common_Cancel", x0 + bw + 100, cy - 100, 1.6, size)


def records_screen(sc):
    W, H = sc.W, sc.H
    sc.rect(0, 0, W, H, (215, 245, 220, 255))
    blue = (0, 120, 255)
    sc.text("Common_Record", 36, W / 2, H - 70, anchor=(0.5, 1), color=blue)
    cap_y = H - 70 - 80
    for key, dx in (("Common_Code", -200), ("Common_Score", -60), ("Common_TimeUsed", 80), ("Common_Moves", 210)):
        sc.text(key, 26, W / 2 + dx, cap_y, color=blue)
    for r in range(6):
        y = cap_y - 70 - 80 * r
        sc.text(str(31316 + r * 977), 26, W / 2 - 180, y, anchor=(1, 0.5), color=(0, 0, 0))
        sc.text(str(9000 - r * 311), 26, W / 2 - 60, y, color=(0, 0, 0))
        sc.text("%d:%02d" % (2 + r, 7 * r % 60), 26, W / 2 + 80, y, color=(0, 0, 0))
        sc.text(str(84 + r * 3), 26, W / 2 + 210, y, color=(0, 0, 0))
    bw, _ = sc.size("btn1.png", 1.6)
    x0 = W / 2 - (3 * bw + 160) / 2 + bw / 2
    size = 26 if sc.zh else 16
    sc.button("btn1.png", "Common_PrePage", x0, 140, 1.6, size)
    sc.button("btn2.png", "Common_Cancel", x0 + bw + 80, 140, 1.6, size)
    sc.button("btn1.png", "Common_NextPage", x0 + 2 * (bw + 80), 140, 1.6, size)


def promote_screen(sc):
    table(sc)
    W, H = sc.W, sc.H
    cx, cy = W / 2, H / 2
    sc.rect(0, 0, W, H, (0, 0, 0, 220))
    sc.text("Promote_Tressel_Title", 40, cx, cy + 420)
    sc.sprite("promote1.png", cx, cy + 38, scale=1.1)
    sc.text("Promote_Tressel_1", 30, cx, cy - 260)
    lw, _ = sc.size("btnleft.png")
    rw, _ = sc.size("btnright.png")
    x0 = cx - (lw + rw + 170) / 2
    size = 30 if sc.zh else 24
    sc.button("btnleft.png", "Promote_NoThanks", x0 + lw / 2, cy - 360, 1.0, size)
    sc.button("btnright.png", "Promote_Download", x0 + lw + 170 + rw / 2, cy - 360, 1.0, size)


def contact_sheet(frames):
    cols, rows = 13, 4
    cw, ch = 150, 206
    sheet = Image.new("RGBA", (cols * cw + 20, rows * ch + 20), (24, 100, 56, 255))
    for j, s in enumerate("cdhs"):
        for i in range(13):
            img, _ = frames["%d%s.png" % (i + 1, s)]
            sheet.alpha_composite(img, (10 + i * cw, 10 + j * ch))
    return sheet


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Renders preview pictures of the atlas.")
    ap.add_argument("--assets", default=os.path.join(here, "..", "assets", "freecell"))
    ap.add_argument("--out", default=os.path.join(here, "..", "build-assets", "preview"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    frames = load_atlas(args.assets)
    contact_sheet(frames).save(os.path.join(args.out, "cards.png"))
    for lang, fname, zh in (("en", "strings_en", False), ("zh", "strings", True)):
        strings = load_strings(os.path.join(args.assets, fname))
        for name, fn, h in (("table", table, 1136), ("table_tall", table, 1386), ("win", win_screen, 1136),
                            ("input", input_screen, 1136), ("records", records_screen, 1136),
                            ("promote", promote_screen, 1136)):
            sc = Screen(frames, strings, 640, h, zh)
            fn(sc)
            sc.img.convert("RGB").resize((640, h), Image.LANCZOS).save(os.path.join(args.out, "%s_%s.png" % (name, lang)))
    print("previews in", os.path.abspath(args.out))


if __name__ == "__main__":
    main()
