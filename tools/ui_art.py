# Draws the table, sparkle, icon, button, panel and promotion pictures of the atlas.
import math

from PIL import Image, ImageChops, ImageFilter

from artlib import (
    Canvas,
    arc_points,
    mix,
    noise_image,
    rotate_points,
    rounded_rect_points,
    star_points,
)

GOLD = (236, 190, 72)
GOLD_DARK = (160, 112, 30)
NAVY_TOP = (44, 58, 118)
NAVY_BOTTOM = (20, 26, 62)


# ---------------------------------------------------------------- table


def felt_background(w=640, h=1420, seed=1701):
    """Green felt: lit from above the middle of a phone screen, with fine grain and dark corners."""
    c = Canvas(w, h, ss=1)
    light = c.radial(
        w * 0.5,
        560,
        820,
        [(0, (40, 132, 76)), (0.45, (30, 114, 64)), (0.8, (20, 88, 50)), (1, (13, 64, 37))],
        sx=0.85,
        sy=1.0,
    )
    img = light.convert("RGB")
    # Mottling and grain, both from seeded noise so the picture never changes between runs.
    mott = noise_image(w // 8, h // 8, seed, blur=1.6).resize((w, h), Image.BICUBIC)
    grain = noise_image(w, h, seed + 1, blur=0.6)
    mott = mott.point(lambda v: int(128 + (v - 128) * 2.6))
    grain = grain.point(lambda v: int(128 + (v - 128) * 1.6))
    img = _overlay(img, mott, 0.05)
    img = _overlay(img, grain, 0.08)
    # Vignette: darken towards the sides and the far bottom.
    vig = c.radial(w * 0.5, 600, 980, [(0, (0, 0, 0, 0)), (0.55, (0, 0, 0, 0)), (1, (0, 0, 0, 120))], sx=0.62)
    out = img.convert("RGBA")
    out.alpha_composite(vig)
    return out


def _overlay(img, grey, amount):
    """Lightens or darkens img by (grey - 128) scaled by amount."""
    r, g, b = img.split()
    lut_up = [0] * 256

    def ch(band):
        return ImageChops.add(
            ImageChops.subtract(band, grey.point(lambda v: max(0, int((128 - v) * amount * 2)))),
            grey.point(lambda v: max(0, int((v - 128) * amount * 2))),
        )

    del lut_up
    return Image.merge("RGB", (ch(r), ch(g), ch(b)))


# ---------------------------------------------------------------- sparkles

SPARKLE_COLORS = {"c": (96, 206, 255), "d": (255, 150, 48), "h": (255, 72, 100), "s": (196, 156, 255)}


def sparkle(suit, px=80):
    """A soft glow with a four-point star and the suit in the middle; shown 8 to 20 units wide."""
    c = Canvas(px, px, ss=4)
    col = SPARKLE_COLORS[suit]
    m = px / 2
    glow = c.radial(m, m, m, [(0, col + (230,)), (0.35, col + (120,)), (0.7, col + (30,)), (1, col + (0,))])
    c.img.alpha_composite(glow)
    rays = c.mask().polygon(star_points(m, m, m * 0.96, m * 0.12, 4, 0)).blur(0.6)
    c.paint(rays, mix(col, (255, 255, 255), 0.55))
    diag = c.mask().polygon(star_points(m, m, m * 0.5, m * 0.08, 4, math.pi / 4)).blur(0.5)
    c.paint(diag, mix(col, (255, 255, 255), 0.7), 0.8)
    core = c.mask().ellipse(m, m, m * 0.2).blur(m * 0.06)
    c.paint(core, (255, 255, 255))
    c.paint(c.mask().suit(suit, m, m, m * 0.34), mix(col, (255, 255, 255), 0.35))
    return c.result()


# ---------------------------------------------------------------- status bar icons


def _icon_finish(c, glyph):
    """White glyph with a dark rim, readable on the black-to-grey band of the status bar."""
    rim = glyph.copy().grow(2.0).blur(1.0)
    c.paint(rim, (0, 0, 0, 150))
    c.paint(glyph, (255, 255, 255))


def icon_settings(size=56, scale=2):
    c = Canvas(size, size, scale=scale)
    m = size / 2
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = 22 if (i % 4) in (0, 1) else 17
        pts.append((m + r * math.cos(a + math.pi / (teeth * 4)), m + r * math.sin(a + math.pi / (teeth * 4))))
    g = c.mask().polygon(pts)
    g.subtract(c.mask().ellipse(m, m, 7.5))
    _icon_finish(c, g)
    return c.result()


def icon_game(size=56, scale=2):
    c = Canvas(size, size, scale=scale)
    back = rotate_points(rounded_rect_points(12, 9, 36, 43, 4), 24, 26, math.radians(-16))
    front = rotate_points(rounded_rect_points(21, 12, 45, 46, 4), 33, 29, math.radians(10))
    front_in = rotate_points(rounded_rect_points(24, 15, 42, 43, 2.5), 33, 29, math.radians(10))
    g = c.mask().polygon(back)
    g.subtract(c.mask().polygon(front).grow(1.5))
    g.union(c.mask().polygon(front))
    g.subtract(c.mask().polygon(front_in))
    g.union(c.mask().suit("s", 33.3, 29.5, 13, math.radians(10)))
    _icon_finish(c, g)
    return c.result()


def icon_undo(size=56, scale=2):
    c = Canvas(size, size, scale=scale)
    m = size / 2
    # An arc sweeping from the right round the top to the left, ending in an arrowhead.
    arc = arc_points(m + 2, m + 4, 15, math.radians(40), math.radians(-200), 40)
    g = c.mask().line(arc, 6.0)
    ex, ey = arc[-1]
    head = [(ex - 10, ey - 3), (ex + 8, ey - 6), (ex - 1, ey + 12)]
    head = rotate_points(head, ex, ey, math.radians(-8))
    g.union(c.mask().polygon(head))
    _icon_finish(c, g)
    return c.result()


def icon_complete(size=56, scale=2):
    c = Canvas(size, size, scale=scale)
    m = size / 2
    ring = c.mask().ellipse(m, m, 22).subtract(c.mask().ellipse(m, m, 17.5))
    tick = c.mask().line([(m - 10, m + 0.5), (m - 3, m + 8), (m + 11, m - 8)], 5.5)
    _icon_finish(c, ring.union(tick))
    return c.result()


# ---------------------------------------------------------------- buttons


def _button(w, h, top, bottom, border, scale=2, radius=None):
    c = Canvas(w, h, scale=scale)
    r = radius if radius is not None else h * 0.32
    shadow = c.mask().rounded(2, 3, w - 2, h - 0.5, r)
    c.paint(shadow.blur(1.0), (0, 0, 0, 90))
    outer = c.mask().rounded(1.5, 1, w - 1.5, h - 2.5, r)
    c.paint(outer, border)
    body = c.mask().rounded(3, 2.5, w - 3, h - 4, r - 1.5)
    c.paint(body, c.vgradient([(0, top), (1, bottom)], y0=2.5, y1=h - 4))
    # gloss over the upper half
    gloss = c.mask().rounded(5, 4, w - 5, h * 0.5, r - 3)
    c.paint(gloss, c.vgradient([(0, (255, 255, 255, 110)), (1, (255, 255, 255, 12))], y0=4, y1=h * 0.5))
    return c


def button_green(w=96, h=44):
    return _button(w, h, (104, 206, 92), (32, 136, 48), (18, 84, 30)).result()


def button_orange(w=96, h=44):
    return _button(w, h, (255, 184, 74), (232, 112, 22), (150, 66, 10)).result()


def button_secondary(w=180, h=64):
    return _button(w, h, (150, 162, 184), (84, 96, 122), (44, 52, 72)).result()


def button_primary(w=180, h=64):
    return _button(w, h, (110, 214, 96), (30, 142, 52), (16, 86, 30)).result()


def button_records(size=52, scale=2):
    c = Canvas(size, size, scale=scale)
    m = size / 2
    c.paint(c.mask().ellipse(m, m + 1.2, m - 1.5).blur(1.0), (0, 0, 0, 100))
    c.paint(c.mask().ellipse(m, m, m - 2), (22, 70, 120))
    body = c.mask().ellipse(m, m, m - 4)
    c.paint(body, c.vgradient([(0, (90, 190, 255)), (1, (24, 110, 200))], y0=4, y1=size - 4))
    gloss = c.mask().ellipse(m, m * 0.62, m * 0.62, m * 0.34)
    c.paint(gloss, (255, 255, 255, 60))
    # a small trophy: the won games and their best results
    t = c.mask()
    t.polygon([(m - 9, m - 11), (m + 9, m - 11), (m + 7, m - 1), (m + 2.5, m + 3), (m - 2.5, m + 3), (m - 7, m - 1)])
    t.ellipse(m, m - 2.5, 7.6, 6.2)
    t.rect(m - 2, m + 2, m + 2, m + 8)
    t.rounded(m - 7, m + 7, m + 7, m + 11, 1.5)
    handles = c.mask().ellipse(m - 9, m - 6, 4.2).subtract(c.mask().ellipse(m - 9, m - 6, 2.2))
    handles.union(c.mask().ellipse(m + 9, m - 6, 4.2).subtract(c.mask().ellipse(m + 9, m - 6, 2.2)))
    t.union(handles)
    c.paint(t.copy().grow(0.8).blur(0.6), (10, 40, 80, 120))
    c.paint(t, (255, 255, 255))
    return c.result()


# ---------------------------------------------------------------- panels


def _panel(w, h, scale, top, bottom, radius=26, seed=0, confetti=0):
    c = Canvas(w, h, scale=scale)
    shadow = c.mask().rounded(6, 8, w - 6, h - 2, radius)
    c.paint(shadow.blur(4), (0, 0, 0, 120))
    outer = c.mask().rounded(4, 4, w - 4, h - 6, radius)
    c.paint(outer, GOLD_DARK)
    rim = c.mask().rounded(6, 6, w - 6, h - 8, radius - 2)
    c.paint(rim, c.vgradient([(0, (255, 226, 132)), (1, GOLD_DARK)], y0=6, y1=h - 8))
    body = c.mask().rounded(10, 10, w - 10, h - 12, radius - 6)
    c.paint(body, c.vgradient([(0, top), (1, bottom)], y0=10, y1=h - 12))
    # soft light from the top centre
    glow = c.radial(w / 2, 40, w * 0.75, [(0, (255, 255, 255, 52)), (1, (255, 255, 255, 0))], sy=0.6)
    c.paint(body, glow)
    if confetti:
        import random

        rng = random.Random(seed)
        colors = [(255, 214, 90), (255, 110, 130), (110, 210, 255), (140, 240, 150), (255, 255, 255)]
        conf = Canvas(w, h, scale=scale)
        for _ in range(confetti):
            x = 24 + rng.random() * (w - 48)
            y = 22 + (rng.random() ** 1.6) * (h * 0.42)
            a = rng.random() * math.pi
            s = 3 + rng.random() * 4
            pts = rotate_points(rounded_rect_points(x - s, y - s * 0.4, x + s, y + s * 0.4, s * 0.3, 3), x, y, a)
            conf.paint(conf.mask().polygon(pts), colors[int(rng.random() * len(colors))] + (110,))
        clip = body.copy()
        a = conf.img.getchannel("A")
        conf.img.putalpha(ImageChops.multiply(a, clip.img))
        c.img.alpha_composite(conf.img)
    inner_line = c.mask().rounded(16, 16, w - 16, h - 18, radius - 10).subtract(
        c.mask().rounded(17.5, 17.5, w - 17.5, h - 19.5, radius - 11.5)
    )
    c.paint(inner_line, (255, 230, 150, 70))
    return c


def congra_panel(w=520, h=500, scale=1):
    return _panel(w, h, scale, NAVY_TOP, NAVY_BOTTOM, radius=30, seed=77, confetti=46).result()


def dialog_panel(w=500, h=340, scale=1):
    return _panel(w, h, scale, NAVY_TOP, NAVY_BOTTOM, radius=26).result()


def congra_star(size=72, scale=2):
    c = Canvas(size, size, scale=scale)
    m = size / 2
    outer = star_points(m, m + 2, m - 3, (m - 3) * 0.45)
    c.paint(c.mask().polygon(star_points(m, m + 4, m - 3, (m - 3) * 0.45)).blur(1.5), (0, 0, 0, 90))
    c.paint(c.mask().polygon(outer), GOLD_DARK)
    inner = star_points(m, m + 2, m - 6.5, (m - 6.5) * 0.45)
    c.paint(c.mask().polygon(inner), (255, 206, 64))
    # bevel: lighter facets on the upper left of each point
    cx, cy = m, m + 2
    for i in range(5):
        tip = inner[2 * i]
        left = inner[(2 * i - 1) % 10]
        c.paint(c.mask().polygon([(cx, cy), left, tip]), (255, 240, 160))
    c.paint(c.mask().ellipse(m - 8, m - 6, 5, 3).blur(1.2), (255, 255, 255, 160))
    return c.result()


def input_field(w=225, h=60, scale=2):
    c = Canvas(w, h, scale=scale)
    r = 12
    c.paint(c.mask().rounded(1, 1, w - 1, h - 1, r), (255, 255, 255, 150))
    body = c.mask().rounded(3, 3, w - 3, h - 3, r - 2)
    c.paint(body, c.vgradient([(0, (6, 10, 30, 235)), (1, (26, 34, 70, 235))], y0=3, y1=h - 3))
    # inner shadow under the top edge
    top = body.copy().intersect(c.mask().rect(0, 0, w, 12)).blur(2)
    c.paint(top, (0, 0, 0, 90))
    return c.result()


# ---------------------------------------------------------------- promotion picture


def promote_picture(card_face, w=480, h=420, scale=1):
    """Cards of the sibling game fanned on a blue table."""
    c = Canvas(w, h, ss=2, scale=scale)
    r = 26
    c.paint(c.mask().rounded(2, 4, w - 2, h - 1, r).blur(3), (0, 0, 0, 120))
    frame = c.mask().rounded(2, 2, w - 2, h - 4, r)
    c.paint(frame, (232, 236, 246))
    body = c.mask().rounded(8, 8, w - 8, h - 10, r - 5)
    felt = c.radial(w / 2, h * 0.42, w * 0.8, [(0, (46, 110, 196)), (0.7, (24, 66, 140)), (1, (14, 40, 96))])
    c.paint(body, felt)
    # light rays behind the fan
    rays = c.mask()
    ox, oy = w / 2, h * 0.9
    for i in range(12):
        a = math.pi + i * math.pi / 11
        rays.polygon([(ox, oy), (ox + 600 * math.cos(a - 0.06), oy + 600 * math.sin(a - 0.06)),
                      (ox + 600 * math.cos(a + 0.06), oy + 600 * math.sin(a + 0.06))])
    c.paint(rays.intersect(body.copy()), (255, 255, 255, 22))

    out = c.result()
    k = scale
    clip = c.mask().rounded(8, 8, w - 8, h - 10, r - 5).img.resize(out.size, Image.BOX)
    pad = int(200 * k)
    fan = Image.new("RGBA", (out.width + 2 * pad, out.height + 2 * pad), (0, 0, 0, 0))
    cards = [(1, "s"), (13, "h"), (12, "c"), (11, "d"), (10, "s"), (1, "h"), (13, "s")]
    n = len(cards)
    cw, ch = int(144 * 1.04 * k), int(200 * 1.04 * k)
    px, py = w / 2 * k + pad, (h * 0.56 + 300) * k + pad
    radius = 300 * k
    for i, (rank, suit) in enumerate(cards):
        face = card_face(rank, suit).resize((cw, ch), Image.LANCZOS)
        ang = math.radians(-24 + 48 * i / (n - 1))
        cx, cy = px + radius * math.sin(ang), py - radius * math.cos(ang)
        rot = face.rotate(-math.degrees(ang), resample=Image.BICUBIC, expand=True)
        shadow = Image.new("RGBA", rot.size, (0, 0, 0, 0))
        shadow.putalpha(rot.getchannel("A").filter(ImageFilter.GaussianBlur(5 * k)).point(lambda v: v * 110 // 255))
        ox, oy = int(cx - rot.width / 2), int(cy - rot.height / 2)
        fan.alpha_composite(shadow, (ox + int(3 * k), oy + int(5 * k)))
        fan.alpha_composite(rot, (ox, oy))
    fan = fan.crop((pad, pad, pad + out.width, pad + out.height))
    fan.putalpha(ImageChops.multiply(fan.getchannel("A"), clip))
    out.alpha_composite(fan)
    # a few sparkles over the fan
    for sx, sy, s, su in ((0.14, 0.16, 60, "h"), (0.87, 0.13, 48, "d"), (0.9, 0.82, 34, "c"), (0.1, 0.86, 30, "s")):
        sp = sparkle(su, int(s * k))
        out.alpha_composite(sp, (int(sx * w * k - s * k / 2), int(sy * h * k - s * k / 2)))
    return out
