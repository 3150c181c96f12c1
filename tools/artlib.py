# Shared drawing helpers for the picture generators: supersampled masks, suit shapes, gradients, files.
import math
import os
import random
import tempfile

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIRS = [
    "/usr/share/fonts/truetype/liberation",
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/wqy",
]

RED = (196, 22, 38)
BLACK = (24, 26, 32)


def font_path(name):
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    raise SystemExit("missing font %s (install fonts-liberation and fonts-dejavu-core)" % name)


_font_cache = {}


def font(name, size):
    key = (name, int(size))
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(font_path(name), int(size))
    return _font_cache[key]


def atomic_write_bytes(path, data):
    """Writes through a temp file in the same folder, so a crash never leaves half a file."""
    d = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(dir=d, prefix=".tmp-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def save_png(img, path):
    import io

    buf = io.BytesIO()
    # No metadata chunks and fixed compression, so the bytes only depend on the pixels.
    img.save(buf, format="PNG", compress_level=9)
    atomic_write_bytes(path, buf.getvalue())


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


# ---------------------------------------------------------------- suits in unit space
# Each suit is a list of primitives inside a box of height 1 centred on (0, 0), y pointing down:
# ("poly", [(x, y), ...]) or ("circle", cx, cy, r).


def bezier(p0, p1, p2, p3, n=24):
    """n + 1 points along the cubic Bezier from p0 to p3."""
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        out.append(
            (
                u**3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t**3 * p3[0],
                u**3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t**3 * p3[1],
            )
        )
    return out


def _heart_points(n=180):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((x, y))
    return pts


def _normalise(prims):
    xs, ys = [], []
    for p in prims:
        if p[0] == "poly":
            xs += [q[0] for q in p[1]]
            ys += [q[1] for q in p[1]]
        else:
            _, cx, cy, r = p
            xs += [cx - r, cx + r]
            ys += [cy - r, cy + r]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    s = 1.0 / (y1 - y0)
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    out = []
    for p in prims:
        if p[0] == "poly":
            out.append(("poly", [((q[0] - mx) * s, (q[1] - my) * s) for q in p[1]]))
        else:
            _, cx, cy, r = p
            out.append(("circle", (cx - mx) * s, (cy - my) * s, r * s))
    return out


def _stem(top_y, bottom_y, half_w):
    # A flared foot with concave sides, as on printed spades and clubs.
    left = bezier((-0.04, top_y), (-0.04, lerp(top_y, bottom_y, 0.6)), (-half_w * 0.5, bottom_y), (-half_w, bottom_y))
    right = bezier((half_w, bottom_y), (half_w * 0.5, bottom_y), (0.04, lerp(top_y, bottom_y, 0.6)), (0.04, top_y))
    return ("poly", left + right)


def _make_suits():
    heart = [("poly", _heart_points())]
    heart = _normalise(heart)
    # Hearts read better slightly narrower than the raw curve.
    heart = [("poly", [(x * 0.92, y) for x, y in heart[0][1]])]

    # Spade: a heart turned over, on a flared stem.
    body = [(x * 0.9, -y * 0.78 - 0.06) for x, y in heart[0][1]]
    spade = _normalise([("poly", body), _stem(0.12, 0.5, 0.2)])

    r = 0.235
    club = _normalise(
        [
            ("circle", 0.0, -0.25, r),
            ("circle", -0.25, 0.07, r),
            ("circle", 0.25, 0.07, r),
            ("poly", [(-0.12, -0.05), (0.12, -0.05), (0.14, 0.12), (-0.14, 0.12)]),
            _stem(0.02, 0.5, 0.2),
        ]
    )

    w = 0.39
    top, right, bottom, left = (0, -0.5), (w, 0), (0, 0.5), (-w, 0)
    k = 0.06  # inward bow of the sides

    def side(a, b):
        mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
        # pull the control points towards the centre
        c = (mx * (1 - k * 4), my * (1 - k * 4))
        return bezier(a, c, c, b, 16)[:-1]

    diamond = [("poly", side(top, right) + side(right, bottom) + side(bottom, left) + side(left, top))]
    return {"c": club, "d": diamond, "h": heart, "s": spade}


SUITS = _make_suits()
SUIT_LETTERS = "cdhs"


def suit_color(s):
    return RED if s in "dh" else BLACK


def suit_width(s):
    xs = []
    for p in SUITS[s]:
        if p[0] == "poly":
            xs += [q[0] for q in p[1]]
        else:
            xs += [p[1] - p[3], p[1] + p[3]]
    return max(xs) - min(xs)


# ---------------------------------------------------------------- supersampled canvas


class Mask:
    """A coverage mask at the canvas's supersampled size; coordinates are output pixels."""

    def __init__(self, canvas):
        self.c = canvas
        self.img = Image.new("L", canvas.img.size, 0)
        self.d = ImageDraw.Draw(self.img)

    def _pts(self, pts):
        s = self.c.k
        return [(x * s, y * s) for x, y in pts]

    def polygon(self, pts, value=255):
        self.d.polygon(self._pts(pts), fill=value)
        return self

    def ellipse(self, cx, cy, rx, ry=None, value=255):
        ry = rx if ry is None else ry
        s = self.c.k
        self.d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s - 1, (cy + ry) * s - 1], fill=value)
        return self

    def rect(self, x0, y0, x1, y1, value=255):
        s = self.c.k
        self.d.rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=value)
        return self

    def rounded(self, x0, y0, x1, y1, r, value=255):
        s = self.c.k
        self.d.rounded_rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], radius=r * s, fill=value)
        return self

    def line(self, pts, width, value=255, round_caps=True):
        s = self.c.k
        p = self._pts(pts)
        self.d.line(p, fill=value, width=max(1, int(round(width * s))), joint="curve")
        if round_caps:
            rr = width * s / 2
            for x, y in (p[0], p[-1]):
                self.d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=value)
        return self

    def suit(self, s, cx, cy, h, rot=0.0, value=255):
        ca, sa = math.cos(rot), math.sin(rot)

        def tr(x, y):
            x, y = x * h, y * h
            return (cx + x * ca - y * sa, cy + x * sa + y * ca)

        for p in SUITS[s]:
            if p[0] == "poly":
                self.polygon([tr(x, y) for x, y in p[1]], value)
            else:
                _, px, py, r = p
                x, y = tr(px, py)
                self.ellipse(x, y, r * h, value=value)
        return self

    def text(self, xy, txt, fnt_name, size, anchor="la", value=255):
        f = font(fnt_name, size * self.c.k)
        self.d.text((xy[0] * self.c.k, xy[1] * self.c.k), txt, font=f, fill=value, anchor=anchor)
        return self

    def text_bbox(self, txt, fnt_name, size, anchor="la"):
        f = font(fnt_name, size * self.c.k)
        b = self.d.textbbox((0, 0), txt, font=f, anchor=anchor)
        s = self.c.k
        return (b[0] / s, b[1] / s, b[2] / s, b[3] / s)

    def invert(self):
        self.img = ImageChops.invert(self.img)
        self.d = ImageDraw.Draw(self.img)
        return self

    def intersect(self, other):
        self.img = ImageChops.multiply(self.img, other.img)
        self.d = ImageDraw.Draw(self.img)
        return self

    def subtract(self, other):
        self.img = ImageChops.subtract(self.img, other.img)
        self.d = ImageDraw.Draw(self.img)
        return self

    def union(self, other):
        self.img = ImageChops.lighter(self.img, other.img)
        self.d = ImageDraw.Draw(self.img)
        return self

    def blur(self, radius):
        self.img = self.img.filter(ImageFilter.GaussianBlur(radius * self.c.k))
        self.d = ImageDraw.Draw(self.img)
        return self

    def grow(self, px):
        # Dilate by about px output pixels (odd kernel sizes only).
        k = int(round(px * self.c.k)) * 2 + 1
        if k > 1:
            self.img = self.img.filter(ImageFilter.MaxFilter(k))
            self.d = ImageDraw.Draw(self.img)
        return self

    def copy(self):
        m = Mask(self.c)
        m.img = self.img.copy()
        m.d = ImageDraw.Draw(m.img)
        return m

    def rotated180(self):
        m = self.copy()
        m.img = m.img.transpose(Image.Transpose.ROTATE_180)
        m.d = ImageDraw.Draw(m.img)
        return m


class Canvas:
    """An RGBA picture drawn at ss times its size and averaged down, for smooth edges."""

    def __init__(self, w, h, ss=4, bg=(0, 0, 0, 0), scale=1.0):
        # w, h and every coordinate are in units; the picture is w * scale by h * scale pixels.
        self.w, self.h, self.ss, self.scale = w, h, ss, scale
        self.k = ss * scale
        self.pw, self.ph = int(round(w * scale)), int(round(h * scale))
        self.img = Image.new("RGBA", (self.pw * ss, self.ph * ss), bg)

    def mask(self):
        return Mask(self)

    def paint(self, mask, fill, opacity=1.0):
        """Composites fill (an RGB(A) colour or a full-size RGBA picture) through the mask."""
        m = mask.img if isinstance(mask, Mask) else mask
        bbox = m.getbbox()
        if bbox is None:
            return
        if isinstance(fill, Image.Image):
            layer = fill.crop(bbox).copy()
            a = layer.getchannel("A")
            a = ImageChops.multiply(a, m.crop(bbox))
        else:
            col = tuple(fill[:3])
            alpha = fill[3] if len(fill) > 3 else 255
            layer = Image.new("RGBA", (bbox[2] - bbox[0], bbox[3] - bbox[1]), col + (255,))
            a = m.crop(bbox)
            if alpha != 255:
                a = a.point(lambda v, al=alpha: v * al // 255)
        if opacity != 1.0:
            a = a.point(lambda v, o=opacity: int(v * o))
        layer.putalpha(a)
        self.img.alpha_composite(layer, dest=(bbox[0], bbox[1]))

    def vgradient(self, stops, x0=0, y0=0, x1=None, y1=None):
        """A full-size RGBA picture with a vertical gradient between y0 and y1 (output pixels)."""
        x1 = self.w if x1 is None else x1
        y1 = self.h if y1 is None else y1
        W, H = self.img.size
        col = Image.new("RGBA", (1, H))
        px = col.load()
        for yy in range(H):
            t = (yy / self.k - y0) / max(1e-6, (y1 - y0))
            t = min(1.0, max(0.0, t))
            px[0, yy] = _stop_color(stops, t)
        return col.resize((W, H), Image.NEAREST)

    def radial(self, cx, cy, r, stops, sx=1.0, sy=1.0):
        """A full-size RGBA picture of a radial gradient centred on (cx, cy), radius r."""
        W, H = self.img.size
        # Build on a small grid and scale up smoothly; exact enough for soft light.
        gw, gh = max(2, W // 8), max(2, H // 8)
        g = Image.new("RGBA", (gw, gh))
        px = g.load()
        for yy in range(gh):
            for xx in range(gw):
                x = (xx + 0.5) * W / gw / self.k
                y = (yy + 0.5) * H / gh / self.k
                d = math.hypot((x - cx) / sx, (y - cy) / sy) / r
                px[xx, yy] = _stop_color(stops, min(1.0, d))
        return g.resize((W, H), Image.BILINEAR)

    def shadow(self, mask, offset=(0, 2), blur=3, color=(0, 0, 0, 110)):
        m = mask.copy()
        m.img = ImageChops.offset(m.img, int(offset[0] * self.k), int(offset[1] * self.k))
        m.blur(blur)
        self.paint(m, color)

    def result(self):
        return self.img.resize((self.pw, self.ph), Image.BOX)


def _stop_color(stops, t):
    # stops: list of (t, (r, g, b, a))
    if t <= stops[0][0]:
        c = stops[0][1]
    elif t >= stops[-1][0]:
        c = stops[-1][1]
    else:
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                c = mix(c0, c1, (t - t0) / max(1e-9, t1 - t0))
                break
    if len(c) == 3:
        c = tuple(c) + (255,)
    return tuple(c)


def noise_image(w, h, seed, blur=0.0):
    """Seeded grey noise as an L picture; the same seed always gives the same bytes."""
    rng = random.Random(seed)
    img = Image.frombytes("L", (w, h), rng.randbytes(w * h))
    if blur > 0:
        img = img.filter(ImageFilter.GaussianBlur(blur))
    return img


def rotate_points(pts, cx, cy, angle):
    ca, sa = math.cos(angle), math.sin(angle)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def rounded_rect_points(x0, y0, x1, y1, r, n=8):
    """Outline of a rounded rectangle as a polygon, for shapes that must be rotated."""
    pts = []
    corners = [(x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)]
    for cx, cy, a0 in corners:
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + math.pi * i / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arc_points(cx, cy, r, a0, a1, n=48):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n)) for i in range(n + 1)]
