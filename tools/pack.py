# Packs frames into one atlas picture (max-rects, best short side fit) and writes its property list.
from xml.sax.saxutils import escape

GUTTER = 2  # transparent pixels round every frame, against bleeding under linear filtering


class MaxRects:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.free = [(0, 0, w, h)]

    def insert(self, w, h):
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                short = min(fw - w, fh - h)
                long_ = max(fw - w, fh - h)
                key = (short, long_, fy, fx)
                if best is None or key < best[0]:
                    best = (key, (fx, fy))
        if best is None:
            return None
        x, y = best[1]
        self._split(x, y, w, h)
        return x, y

    def _split(self, x, y, w, h):
        out = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                out.append((fx, fy, fw, fh))
                continue
            if x > fx:
                out.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                out.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                out.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                out.append((fx, y + h, fw, fy + fh - y - h))
        # drop free rectangles contained in others
        pruned = []
        for i, a in enumerate(out):
            contained = False
            for j, b in enumerate(out):
                if i != j and a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]:
                    if a != b or i > j:
                        contained = True
                        break
            if not contained:
                pruned.append(a)
        self.free = pruned


def pack(frames, width=2048, max_height=2048):
    """frames: list of (name, image, scale). Returns (atlas size, {name: (x, y, w, h, scale)})."""
    order = sorted(frames, key=lambda f: (-max(f[1].size), -f[1].size[0] * f[1].size[1], f[0]))
    packer = MaxRects(width, max_height)
    placed = {}
    for name, img, scale in order:
        w, h = img.size
        pos = packer.insert(w + 2 * GUTTER, h + 2 * GUTTER)
        if pos is None:
            raise SystemExit("atlas full: %s (%dx%d) does not fit in %dx%d" % (name, w, h, width, max_height))
        placed[name] = (pos[0] + GUTTER, pos[1] + GUTTER, w, h, scale)
    used_h = max(y + h + GUTTER for x, y, w, h, s in placed.values())
    used_w = max(x + w + GUTTER for x, y, w, h, s in placed.values())
    size = (_round_up(used_w, 4), _round_up(used_h, 4))
    return size, placed


def _round_up(v, m):
    return (v + m - 1) // m * m


def _fmt_real(v):
    s = ("%.6f" % v).rstrip("0").rstrip(".")
    return s or "0"


def plist_text(size, placed, texture="sprite.png", base_scale=2):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<plist version="1.0">',
        "<dict>",
        "    <key>frames</key>",
        "    <dict>",
    ]
    for name in sorted(placed):
        x, y, w, h, scale = placed[name]
        lines += [
            "        <key>%s</key>" % escape(name),
            "        <dict>",
            "            <key>frame</key>",
            "            <string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
            "            <key>offset</key>",
            "            <string>{0,0}</string>",
            "            <key>rotated</key>",
            "            <false/>",
        ]
        if scale != base_scale:
            lines += ["            <key>scale</key>", "            <real>%s</real>" % _fmt_real(scale)]
        lines += [
            "            <key>sourceColorRect</key>",
            "            <string>{{0,0},{%d,%d}}</string>" % (w, h),
            "            <key>sourceSize</key>",
            "            <string>{%d,%d}</string>" % (w, h),
            "        </dict>",
        ]
    lines += [
        "    </dict>",
        "    <key>metadata</key>",
        "    <dict>",
        "        <key>format</key>",
        "        <integer>2</integer>",
        "        <key>scale</key>",
        "        <real>%s</real>" % _fmt_real(base_scale),
        "        <key>size</key>",
        "        <string>{%d,%d}</string>" % size,
        "        <key>textureFileName</key>",
        "        <string>%s</string>" % escape(texture),
        "    </dict>",
        "</dict>",
        "</plist>",
        "",
    ]
    return "\n".join(lines)
