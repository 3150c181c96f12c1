# Draws the 52 card faces (144 x 200 px, shown at 72 x 100 units), the two slot outlines and the card
# back; at scale 1 for the phone's atlas, larger for the desktop's sharp cards.
from artlib import BLACK, RED, Canvas, bezier, mix, star_points, suit_color, suit_width

CARD_W, CARD_H = 144, 200
RADIUS = 11
RANK_TEXT = {1: "A", 11: "J", 12: "Q", 13: "K"}
RANK_FONT = "LiberationSans-Bold.ttf"
NARROW_FONT = "LiberationSansNarrow-Bold.ttf"

# The corner index must be readable in the top 22 units (44 px) that a squeezed column shows.
INDEX_TOP = 5
INDEX_CAP = 35  # cap height of the rank in px
SUIT_INDEX_H = 31

GOLD = (214, 168, 56)
GOLD_DARK = (150, 108, 28)
SKIN = (250, 216, 184)
SKIN_SHADE = (226, 178, 140)


def rank_text(rank):
    return RANK_TEXT.get(rank, str(rank))


def _card_base(c):
    body = c.mask().rounded(0.5, 0.5, CARD_W - 0.5, CARD_H - 0.5, RADIUS)
    c.paint(body, c.vgradient([(0, (255, 255, 255)), (1, (246, 244, 238))]))
    inner = c.mask().rounded(2.0, 2.0, CARD_W - 2.0, CARD_H - 2.0, RADIUS - 1.5)
    edge = body.copy().subtract(inner)
    c.paint(edge, (128, 132, 140))
    return body


def _index(c, rank, suit):
    """Rank at the top left, suit at the top right, drawn into a separate mask pair."""
    col = suit_color(suit)
    txt = rank_text(rank)
    m = c.mask()
    fnt = NARROW_FONT if rank == 10 else RANK_FONT
    # Size the font so the cap height is INDEX_CAP.
    probe = m.text_bbox("K", fnt, 100, anchor="ls")
    size = 100 * INDEX_CAP / (probe[3] - probe[1])
    bb = m.text_bbox(txt, fnt, size, anchor="ls")
    x = 7 - bb[0]
    if rank == 10:
        x -= 1
    m.text((x, INDEX_TOP + INDEX_CAP), txt, fnt, size, anchor="ls")
    s = c.mask()
    sw = suit_width(suit) * SUIT_INDEX_H
    s.suit(suit, CARD_W - 8 - sw / 2, INDEX_TOP + INDEX_CAP / 2 + 0.5, SUIT_INDEX_H)
    both = m.union(s)
    return both, col


PIP_COLS = {"L": 43, "C": 72, "R": 101}
PIP_TOP, PIP_BOTTOM = 62, 138


def _rows(n):
    top, bottom = (PIP_TOP, PIP_BOTTOM) if n < 4 else (PIP_TOP - 4, PIP_BOTTOM + 4)
    return [top + (bottom - top) * i / (n - 1) for i in range(n)]


def pip_layout(rank):
    r2, r3, r4 = _rows(2), _rows(3), _rows(4)
    mid = (PIP_TOP + PIP_BOTTOM) / 2
    L, C, R = PIP_COLS["L"], PIP_COLS["C"], PIP_COLS["R"]
    if rank == 2:
        return [(C, r2[0]), (C, r2[1])]
    if rank == 3:
        return [(C, r3[0]), (C, r3[1]), (C, r3[2])]
    four = [(L, r2[0]), (R, r2[0]), (L, r2[1]), (R, r2[1])]
    if rank == 4:
        return four
    if rank == 5:
        return four + [(C, mid)]
    six = [(L, r3[0]), (R, r3[0]), (L, r3[1]), (R, r3[1]), (L, r3[2]), (R, r3[2])]
    if rank == 6:
        return six
    if rank == 7:
        return six + [(C, (r3[0] + r3[1]) / 2)]
    if rank == 8:
        return six + [(C, (r3[0] + r3[1]) / 2), (C, (r3[1] + r3[2]) / 2)]
    side = [(x, y) for y in r4 for x in (L, R)]
    if rank == 9:
        return side + [(C, mid)]
    return side + [(C, (r4[0] + r4[1]) / 2), (C, (r4[2] + r4[3]) / 2)]


def _pips(c, rank, suit):
    m = c.mask()
    h = 30 if rank <= 3 else 27 if rank <= 8 else 22
    mid = CARD_H / 2
    for x, y in pip_layout(rank):
        rot = 3.14159265 if y > mid + 0.5 else 0.0
        m.suit(suit, x, y, h, rot)
    return m


def _ace(c, suit):
    col = suit_color(suit)
    if suit == "s":
        # The ace of spades carries a larger, ringed pip, as printed decks do.
        ring = c.mask().ellipse(72, 108, 46)
        ring_in = c.mask().ellipse(72, 108, 43.5)
        c.paint(ring.subtract(ring_in), mix(GOLD, (255, 255, 255), 0.1))
        big = c.mask().suit("s", 72, 106, 66)
        c.shadow(big, (0, 1.5), 2.5, (0, 0, 0, 70))
        c.paint(big, col)
        hl = c.mask().suit("s", 72, 106, 66).intersect(c.mask().ellipse(60, 86, 22, 16))
        c.paint(hl, (255, 255, 255, 40))
        return
    big = c.mask().suit(suit, 72, 107, 62)
    c.shadow(big, (0, 1.5), 2.5, (0, 0, 0, 60))
    c.paint(big, col)


# ---------------------------------------------------------------- court figures

FRAME = (21, 45, 123, 155)  # x0, y0, x1, y1 of the picture frame on the card


def _palette(suit, rank):
    if suit in "dh":
        robe, inner, trim = (186, 28, 42), (40, 74, 156), GOLD
    else:
        robe, inner, trim = (38, 66, 146), (176, 30, 40), GOLD
    if suit in "cs" and rank == 13:
        robe = (30, 34, 52)
    if suit in "dh" and rank == 12:
        robe = (206, 56, 70)
    return robe, inner, trim


def _figure(c, rank, suit):
    """The top half of a double-ended court figure, in card pixels, relative to the frame's centre line."""
    fx0, fy0, fx1, fy1 = FRAME
    cx = (fx0 + fx1) / 2
    midy = (fy0 + fy1) / 2
    robe, inner, trim = _palette(suit, rank)
    col = suit_color(suit)

    def P(u, v):
        return (cx + u, midy + v)

    def poly(pts, fill):
        c.paint(c.mask().polygon([P(u, v) for u, v in pts]), fill)

    def dot(u, v, r, fill, ry=None):
        x, y = P(u, v)
        c.paint(c.mask().ellipse(x, y, r, ry), fill)

    def line(pts, w, fill, caps=True):
        c.paint(c.mask().line([P(u, v) for u, v in pts], w, round_caps=caps), fill)

    def curve(p0, p1, p2, p3, n=16):
        return bezier(p0, p1, p2, p3, n)

    # robe: rounded shoulders falling to the centre line
    left = curve((-10, -15), (-30, -18), (-42, -17), (-45, -9)) + [(-45, 0)]
    robe_pts = left + [(-u, v) for u, v in reversed(left)]
    poly(robe_pts, robe)
    # sleeves: a darker fold on each side
    fold = curve((-33, -16), (-35, -10), (-35, -5), (-35, 0))
    line(fold, 1.2, mix(robe, (0, 0, 0), 0.35))
    line([(-u, v) for u, v in fold], 1.2, mix(robe, (0, 0, 0), 0.35))
    # inner garment in the V of the collar, edged with gold
    poly([(-10, -15), (10, -15), (0, 0)], inner)
    line([(-10, -15), (0, 0), (10, -15)], 2.0, trim)
    line(left, 1.6, trim)
    line([(-u, v) for u, v in left], 1.6, trim)
    if rank == 13:
        # ermine band over the shoulders
        band = curve((-11, -14), (-28, -16.5), (-39, -15.5), (-42, -9))
        line(band, 3.6, (250, 248, 240))
        line([(-u, v) for u, v in band], 3.6, (250, 248, 240))
        for u, v in band[2::4]:
            dot(u, v, 0.8, (30, 30, 30))
            dot(-u, v, 0.8, (30, 30, 30))
    else:
        for u, v in ((-24, -5), (-17, -4), (-38, -5), (17, -4), (24, -5), (38, -5)):
            dot(u, v, 1.3, trim)
    # medallion with the suit
    dot(0, -6, 6.4, trim)
    dot(0, -6, 5.3, (255, 252, 240))
    x, y = P(0, -6)
    c.paint(c.mask().suit(suit, x, y, 7.2), col)

    # neck, hair behind the head, head
    poly([(-4, -20), (4, -20), (4, -13), (-4, -13)], SKIN_SHADE)
    hair_col = {13: (238, 236, 230), 12: (228, 170, 56), 11: (118, 70, 34)}[rank]
    if rank == 12:
        x0, y0 = P(-14.5, -37)
        x1, y1 = P(14.5, -13)
        c.paint(c.mask().rounded(x0, y0, x1, y1, 9), hair_col)
    elif rank == 11:
        x0, y0 = P(-12.5, -38)
        x1, y1 = P(12.5, -22)
        c.paint(c.mask().rounded(x0, y0, x1, y1, 7), hair_col)
    elif rank == 13:
        dot(-10.5, -27, 3.2, hair_col, 7)
        dot(10.5, -27, 3.2, hair_col, 7)
    dot(0, -27, 10.5, SKIN, 12)
    if rank == 13:
        poly([(-10, -26), (10, -26), (8, -16), (3, -11), (-3, -11), (-8, -16)], hair_col)
        dot(0, -22.5, 5.6, (206, 200, 194), 1.9)
        line([(-2.2, -19.5), (2.2, -19.5)], 0.9, (190, 110, 110))
    else:
        line([(-2.4, -20.2), (2.4, -20.2)], 1.3, (204, 70, 82))
        dot(-6.4, -23, 2.1, (246, 172, 162), 1.4)
        dot(6.4, -23, 2.1, (246, 172, 162), 1.4)
    for eu in (-4.2, 4.2):
        dot(eu, -28, 1.5, (36, 36, 56), 1.7)
        line([(eu - 2.4, -31.6), (eu + 2.4, -31.9)], 0.9, (96, 64, 40))
    line([(0, -27), (-0.9, -23.5)], 0.9, SKIN_SHADE)

    # headwear
    if rank == 13:
        poly([(-11, -37), (-12.5, -48), (-6, -42), (0, -50), (6, -42), (12.5, -48), (11, -37)], GOLD)
        line([(-11, -37.5), (11, -37.5)], 2.2, GOLD_DARK)
        for ju, jc in ((-6, inner), (0, robe), (6, inner)):
            dot(ju, -40.5, 1.6, jc)
        for tu, tv in ((-12.5, -48), (0, -50), (12.5, -48)):
            dot(tu, tv, 1.7, GOLD)
    elif rank == 12:
        poly([(-9.5, -37), (-9, -43), (-4, -40), (0, -47), (4, -40), (9, -43), (9.5, -37)], GOLD)
        for tu, tv in ((-9, -43.5), (0, -47.5), (9, -43.5)):
            dot(tu, tv, 1.9, (255, 255, 255))
        dot(0, -39.5, 1.5, robe)
    else:
        dot(0, -37, 15, robe, 6)
        line([(-13, -35), (13, -35)], 1.6, GOLD)
        poly([(7, -40), (22, -50), (24, -48), (10, -37)], (250, 250, 250))
        line([(8, -39), (23, -49)], 0.8, (176, 176, 186))

    # what each figure holds, with the hand in front of the robe
    if rank == 13:
        line([(-29, -6), (-29, -42)], 2.2, GOLD_DARK)
        dot(-29, -44, 3.8, GOLD)
        dot(-29, -44, 1.7, inner)
        dot(-29, -8, 3.4, SKIN)
    elif rank == 12:
        import math

        line([(28, -7), (27, -33)], 1.4, (62, 140, 72))
        dot(24, -24, 2.6, (62, 140, 72), 1.3)
        for k in range(5):
            a = k * 2 * math.pi / 5 - math.pi / 2
            dot(27 + 3.6 * math.cos(a), -36 + 3.6 * math.sin(a), 2.6, (236, 72, 98))
        dot(27, -36, 1.9, GOLD)
        dot(28, -8, 3.4, SKIN)
    else:
        line([(30, -4), (30, -46)], 2.0, (196, 202, 212))
        line([(30.6, -6), (30.6, -44)], 0.6, (250, 250, 255))
        line([(25, -13), (35, -13)], 2.4, GOLD_DARK)
        dot(30, -9, 3.4, SKIN)


def _court(c, rank, suit):
    fx0, fy0, fx1, fy1 = FRAME
    midy = (fy0 + fy1) / 2
    robe, inner, trim = _palette(suit, rank)
    frame = c.mask().rect(fx0, fy0, fx1, fy1)
    c.paint(frame, c.vgradient([(0, (255, 249, 226)), (0.5, (250, 238, 204)), (1, (255, 249, 226))]))
    # The figure is drawn once on a layer of its own, clipped to the upper half, then turned over.
    layer = Canvas(CARD_W, CARD_H, c.ss, scale=c.scale)
    _figure(layer, rank, suit)
    clip = layer.mask().rect(fx0 + 1, fy0 + 1, fx1 - 1, midy)
    a = layer.img.getchannel("A")
    from PIL import ImageChops

    layer.img.putalpha(ImageChops.multiply(a, clip.img))
    top = layer.img
    from PIL import Image

    bottom = top.transpose(Image.Transpose.ROTATE_180)
    c.img.alpha_composite(top)
    c.img.alpha_composite(bottom)
    # divider and frame lines
    c.paint(c.mask().line([(fx0 + 1, midy), (fx1 - 1, midy)], 1.2, round_caps=False), trim)
    outer = c.mask().rect(fx0, fy0, fx1, fy1).subtract(c.mask().rect(fx0 + 1.5, fy0 + 1.5, fx1 - 1.5, fy1 - 1.5))
    c.paint(outer, GOLD_DARK)
    inner_l = c.mask().rect(fx0 + 3, fy0 + 3, fx1 - 3, fy1 - 3).subtract(
        c.mask().rect(fx0 + 3.8, fy0 + 3.8, fx1 - 3.8, fy1 - 3.8)
    )
    c.paint(inner_l, mix(GOLD, (255, 255, 255), 0.2))


def card_face(rank, suit, ss=4, scale=1.0):
    c = Canvas(CARD_W, CARD_H, ss, scale=scale)
    body = _card_base(c)
    idx, col = _index(c, rank, suit)
    c.paint(idx, col)
    c.paint(idx.rotated180(), col)
    if rank == 1:
        _ace(c, suit)
    elif rank <= 10:
        c.paint(_pips(c, rank, suit), col)
    else:
        _court(c, rank, suit)
    # Keep everything inside the rounded body.
    a = c.img.getchannel("A")
    from PIL import ImageChops

    c.img.putalpha(ImageChops.multiply(a, body.img))
    return c.result()


def slot_picture(kind, ss=4, scale=1.0):
    """Translucent rounded outline for free cells and column bases; foundations carry a faint A."""
    c = Canvas(CARD_W, CARD_H, ss, scale=scale)
    outer = c.mask().rounded(1, 1, CARD_W - 1, CARD_H - 1, RADIUS)
    inner = c.mask().rounded(4, 4, CARD_W - 4, CARD_H - 4, RADIUS - 3)
    c.paint(inner, (0, 0, 0, 46))
    c.paint(outer.copy().subtract(inner), (255, 255, 255, 92))
    if kind == "foundation":
        m = c.mask()
        m.text((CARD_W / 2, CARD_H / 2 + 2), "A", RANK_FONT, 76, anchor="mm")
        c.paint(m, (255, 255, 255, 60))
    return c.result()


BACK_BLUE = (30, 62, 128)
BACK_DEEP = (18, 36, 84)


def card_back(ss=4, scale=1.0):
    """A white-rimmed card with a blue lattice panel, a gold frame and the four suits round a medallion."""
    c = Canvas(CARD_W, CARD_H, ss, scale=scale)
    body = _card_base(c)
    x0, y0, x1, y1 = 9, 9, CARD_W - 9, CARD_H - 9
    panel = c.mask().rounded(x0, y0, x1, y1, RADIUS - 4)
    c.paint(panel, c.vgradient([(0, BACK_BLUE), (0.5, BACK_DEEP), (1, BACK_BLUE)]))
    # A diamond lattice, clipped to the panel.
    lattice = c.mask()
    step = 12
    for i in range(-CARD_H // step - 1, CARD_W // step + CARD_H // step + 2):
        a = i * step
        lattice.line([(a, 0), (a + CARD_H * 0.6, CARD_H)], 1.1, round_caps=False)
        lattice.line([(a, 0), (a - CARD_H * 0.6, CARD_H)], 1.1, round_caps=False)
    c.paint(lattice.intersect(panel.copy()), (255, 255, 255, 54))
    # Gold frame lines inside the panel's edge.
    outer = c.mask().rounded(x0 + 3, y0 + 3, x1 - 3, y1 - 3, RADIUS - 6)
    inner = c.mask().rounded(x0 + 4.6, y0 + 4.6, x1 - 4.6, y1 - 4.6, RADIUS - 7)
    c.paint(outer.subtract(inner), GOLD)
    # The medallion: a gold ring on the deep blue, the four suits round a small star.
    cx, cy = CARD_W / 2, CARD_H / 2
    c.shadow(c.mask().ellipse(cx, cy, 33), (0, 1.2), 2.0, (0, 0, 0, 90))
    c.paint(c.mask().ellipse(cx, cy, 33), GOLD)
    c.paint(c.mask().ellipse(cx, cy, 30.5), BACK_DEEP)
    c.paint(c.mask().ellipse(cx, cy, 28.5).subtract(c.mask().ellipse(cx, cy, 27.6)), mix(GOLD, (255, 255, 255), 0.25))
    import math

    for k, suit in enumerate("shdc"):
        a = -math.pi / 2 + k * math.pi / 2
        px, py = cx + 15.5 * math.cos(a), cy + 15.5 * math.sin(a)
        m = c.mask().suit(suit, px, py, 13, a + math.pi / 2)
        c.paint(m, (250, 246, 232) if suit in "cs" else (236, 92, 96))
    c.paint(c.mask().polygon(star_points(cx, cy, 6.5, 2.8, 4, rot=-math.pi / 4)), GOLD)
    a = c.img.getchannel("A")
    from PIL import ImageChops

    c.img.putalpha(ImageChops.multiply(a, body.img))
    return c.result()


__all__ = ["card_face", "card_back", "slot_picture", "CARD_W", "CARD_H", "BLACK", "RED"]
