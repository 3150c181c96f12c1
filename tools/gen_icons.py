# Draws the program's icons (PNG, 16 to 512 px) from the game's own atlas: two aces on the table felt.
# Pure Python and deterministic, so the committed icons regenerate byte for byte:
#   python3 tools/gen_icons.py [OUTPUT_DIR]   (default desktop/icons)
import os
import re
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qoi  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ATLAS = os.path.join(ROOT, "assets", "freecell")
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
MASTER = 512
CORNER = 0.19  # corner radius, share of the side


def atlas_frames():
    text = open(os.path.join(ATLAS, "sprite.pv.plist"), encoding="utf-8").read()
    frames = {}
    for name, x, y, w, h in re.findall(
        r"<key>([^<]+\.png)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>",
        text,
    ):
        frames[name] = (int(x), int(y), int(w), int(h))
    return frames


class Picture:
    """Premultiplied RGBA in floats 0..1, one flat list per channel."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.ch = [[0.0] * (w * h) for _ in range(4)]

    @staticmethod
    def crop(rgba, stride, box):
        x0, y0, w, h = box
        p = Picture(w, h)
        r, g, b, a = p.ch
        for y in range(h):
            row = ((y0 + y) * stride + x0) * 4
            for x in range(w):
                o = row + 4 * x
                al = rgba[o + 3] / 255.0
                i = y * w + x
                r[i] = rgba[o] / 255.0 * al
                g[i] = rgba[o + 1] / 255.0 * al
                b[i] = rgba[o + 2] / 255.0 * al
                a[i] = al
        return p

    def resized(self, w, h):
        return _resample_rows(_resample_cols(self, w), h)

    def draw_over(self, top, ox, oy, opacity=1.0, tint=None):
        """Source-over at (ox, oy); tint replaces the colour (for shadows)."""
        for y in range(top.h):
            ty = oy + y
            if ty < 0 or ty >= self.h:
                continue
            for x in range(top.w):
                tx = ox + x
                if tx < 0 or tx >= self.w:
                    continue
                s = y * top.w + x
                sa = top.ch[3][s] * opacity
                if sa <= 0:
                    continue
                d = ty * self.w + tx
                keep = 1.0 - sa
                for c in range(3):
                    src = tint[c] * sa if tint else top.ch[c][s] * opacity
                    self.ch[c][d] = src + self.ch[c][d] * keep
                self.ch[3][d] = sa + self.ch[3][d] * keep

    def round_corners(self, radius):
        w, h = self.w, self.h
        for y in range(h):
            for x in range(w):
                cx = min(max(x + 0.5, radius), w - radius)
                cy = min(max(y + 0.5, radius), h - radius)
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                cover = min(1.0, max(0.0, radius - (dx * dx + dy * dy) ** 0.5 + 0.5))
                if cover < 1.0:
                    i = y * w + x
                    for c in range(4):
                        self.ch[c][i] *= cover

    def png(self):
        raw = bytearray()
        r, g, b, a = self.ch
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                i = y * self.w + x
                al = a[i]
                q = lambda v: max(0, min(255, int(round(v * 255))))  # noqa: E731
                if al > 0:
                    raw += bytes((q(r[i] / al), q(g[i] / al), q(b[i] / al), q(al)))
                else:
                    raw += b"\0\0\0\0"

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        head = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def _weights(src, dst):
    """For each output sample: (first source index, weights). Area average when shrinking, linear when growing."""
    out = []
    scale = src / dst
    for i in range(dst):
        if scale >= 1:
            lo, hi = i * scale, (i + 1) * scale
            first = int(lo)
            ws = []
            k = first
            while k < hi and k < src:
                ws.append(min(hi, k + 1) - max(lo, k))
                k += 1
            total = sum(ws)
            out.append((first, [v / total for v in ws]))
        else:
            c = (i + 0.5) * scale - 0.5
            k = int(c // 1)
            t = c - k
            k0, k1 = max(0, min(src - 1, k)), max(0, min(src - 1, k + 1))
            if k0 == k1:
                out.append((k0, [1.0]))
            else:
                out.append((k0, [1 - t, t]))
    return out


def _resample_cols(p, w):
    q = Picture(w, p.h)
    table = _weights(p.w, w)
    for c in range(4):
        s, d = p.ch[c], q.ch[c]
        for y in range(p.h):
            base = y * p.w
            for x, (first, ws) in enumerate(table):
                acc = 0.0
                for k, wt in enumerate(ws):
                    acc += s[base + first + k] * wt
                d[y * w + x] = acc
    return q


def _resample_rows(p, h):
    q = Picture(p.w, h)
    table = _weights(p.h, h)
    for c in range(4):
        s, d = p.ch[c], q.ch[c]
        for y, (first, ws) in enumerate(table):
            for x in range(p.w):
                acc = 0.0
                for k, wt in enumerate(ws):
                    acc += s[(first + k) * p.w + x] * wt
                d[y * p.w + x] = acc
    return q


def master():
    w, h, rgba = qoi.decode(open(os.path.join(ATLAS, "sprite.qoi"), "rb").read())
    frames = atlas_frames()
    bx, by, bw, bh = frames["bg.png"]
    side = min(bw, bh)
    felt = Picture.crop(rgba, w, (bx + (bw - side) // 2, by + (bh - side) // 2, side, side)).resized(MASTER, MASTER)
    card_h = int(MASTER * 0.6)
    cards = []
    for name in ("1s.png", "1h.png"):
        fx, fy, fw, fh = frames[name]
        card_w = round(fw * card_h / fh)
        cards.append(Picture.crop(rgba, w, frames[name]).resized(card_w, card_h))
    card_w = cards[0].w
    step_x, step_y = int(MASTER * 0.2), int(MASTER * 0.13)
    x0 = (MASTER - card_w - step_x) // 2
    y0 = (MASTER - card_h - step_y) // 2
    shade = int(MASTER * 0.012)
    for k, card in enumerate(cards):
        x, y = x0 + k * step_x, y0 + k * step_y
        felt.draw_over(card, x + shade, y + 2 * shade, opacity=0.35, tint=(0, 0, 0))
        felt.draw_over(card, x, y)
    felt.round_corners(MASTER * CORNER)
    return felt


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "desktop", "icons")
    os.makedirs(out_dir, exist_ok=True)
    big = master()
    for size in SIZES:
        pic = big if size == MASTER else big.resized(size, size)
        path = os.path.join(out_dir, "%d.png" % size)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(pic.png())
        os.replace(tmp, path)


if __name__ == "__main__":
    main()
