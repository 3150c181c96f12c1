# QOI pictures, written and read back: the atlas is stored as QOI because it decodes several times faster
# than PNG at a similar size, which shortens start-up.
import struct

_MAGIC = b"qoif"
_END = b"\x00" * 7 + b"\x01"


def _hash(r, g, b, a):
    return (r * 3 + g * 5 + b * 7 + a * 11) % 64


def encode(img):
    """Bytes of the RGBA picture as a QOI file (sRGB, four channels)."""
    img = img.convert("RGBA")
    w, h = img.size
    px = img.tobytes()
    out = bytearray(_MAGIC + struct.pack(">IIBB", w, h, 4, 0))
    index = [None] * 64
    prev = (0, 0, 0, 255)
    run = 0
    n = w * h
    for i in range(n):
        p = (px[4 * i], px[4 * i + 1], px[4 * i + 2], px[4 * i + 3])
        if p == prev:
            run += 1
            if run == 62 or i == n - 1:
                out.append(0xC0 | (run - 1))
                run = 0
            continue
        if run:
            out.append(0xC0 | (run - 1))
            run = 0
        r, g, b, a = p
        slot = _hash(r, g, b, a)
        if index[slot] == p:
            out.append(slot)
        else:
            index[slot] = p
            if a == prev[3]:
                dr = (r - prev[0] + 128) % 256 - 128
                dg = (g - prev[1] + 128) % 256 - 128
                db = (b - prev[2] + 128) % 256 - 128
                if -2 <= dr <= 1 and -2 <= dg <= 1 and -2 <= db <= 1:
                    out.append(0x40 | ((dr + 2) << 4) | ((dg + 2) << 2) | (db + 2))
                elif -32 <= dg <= 31 and -8 <= dr - dg <= 7 and -8 <= db - dg <= 7:
                    out.append(0x80 | (dg + 32))
                    out.append(((dr - dg + 8) << 4) | (db - dg + 8))
                else:
                    out += bytes((0xFE, r, g, b))
            else:
                out += bytes((0xFF, r, g, b, a))
        prev = p
    out += _END
    return bytes(out)


def decode(data):
    """(width, height, RGBA bytes) of a QOI file."""
    if data[:4] != _MAGIC:
        raise ValueError("not a QOI file")
    w, h, _, _ = struct.unpack(">IIBB", data[4:14])
    out = bytearray(w * h * 4)
    index = [(0, 0, 0, 0)] * 64
    r, g, b, a = 0, 0, 0, 255
    pos, i, n, run = 14, 0, w * h, 0
    while i < n:
        if run:
            run -= 1
        else:
            op = data[pos]
            pos += 1
            if op == 0xFE:
                r, g, b = data[pos], data[pos + 1], data[pos + 2]
                pos += 3
            elif op == 0xFF:
                r, g, b, a = data[pos], data[pos + 1], data[pos + 2], data[pos + 3]
                pos += 4
            elif op >> 6 == 0:
                r, g, b, a = index[op]
            elif op >> 6 == 1:
                r = (r + ((op >> 4) & 3) - 2) & 255
                g = (g + ((op >> 2) & 3) - 2) & 255
                b = (b + (op & 3) - 2) & 255
            elif op >> 6 == 2:
                dg = (op & 63) - 32
                nxt = data[pos]
                pos += 1
                r = (r + dg + (nxt >> 4) - 8) & 255
                g = (g + dg) & 255
                b = (b + dg + (nxt & 15) - 8) & 255
            else:
                run = op & 63
            index[_hash(r, g, b, a)] = (r, g, b, a)
        out[4 * i : 4 * i + 4] = bytes((r, g, b, a))
        i += 1
    return w, h, bytes(out)
