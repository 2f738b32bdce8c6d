#!/usr/bin/env python3
"""Draws the program's icon (vorlan.svg and vorlan-<size>.png) with the standard library alone.

The picture: a dark blue rounded square holding a light "V" whose right arm ends in an amber
dot. Run it from this folder after changing a colour
or a shape; the files it writes are committed.
"""
import struct
import zlib

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
BACK = (0x1F, 0x3A, 0x5F)
MARK = (0xF2, 0xF5, 0xF9)
ACCENT = (0xF0, 0xA2, 0x2E)
RADIUS = 0.18  # corner radius, as a share of the side
STROKE = 0.12  # width of the V's arms
V_POINTS = [(0.25, 0.26), (0.5, 0.76), (0.75, 0.26)]
DOT = (0.75, 0.26, 0.085)  # accent dot at the V's right tip: centre x, y, radius


def inside_rounded_square(x, y):
    r = RADIUS
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 0 <= x <= 1 and 0 <= y <= 1


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    qx, qy = ax + t * dx, ay + t * dy
    return ((px - qx) ** 2 + (py - qy) ** 2) ** 0.5


def colour_at(x, y):
    """The colour (r, g, b, a) of the point (x, y) of the unit square."""
    if not inside_rounded_square(x, y):
        return (0, 0, 0, 0)
    dx, dy, dr = DOT
    if (x - dx) ** 2 + (y - dy) ** 2 <= dr * dr:
        return ACCENT + (255,)
    for (ax, ay), (bx, by) in zip(V_POINTS, V_POINTS[1:]):
        if distance_to_segment(x, y, ax, ay, bx, by) <= STROKE / 2:
            return MARK + (255,)
    return BACK + (255,)


def render(size, samples=4):
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            acc = [0, 0, 0, 0]
            for sj in range(samples):
                for si in range(samples):
                    x = (i + (si + 0.5) / samples) / size
                    y = (j + (sj + 0.5) / samples) / size
                    r, g, b, a = colour_at(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if acc[3]:
                row += bytes(round(c / acc[3]) for c in acc[:3])
            else:
                row += b"\0\0\0"
            row.append(round(alpha))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    hexc = lambda c: "#%02x%02x%02x" % c
    pts = " ".join("%g,%g" % (x * 256, y * 256) for x, y in V_POINTS)
    dx, dy, dr = DOT
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect width="256" height="256" rx="{RADIUS * 256:g}" fill="{hexc(BACK)}"/>
  <polyline points="{pts}" fill="none" stroke="{hexc(MARK)}" stroke-width="{STROKE * 256:g}" stroke-linecap="round" stroke-linejoin="round"/>
  <circle cx="{dx * 256:g}" cy="{dy * 256:g}" r="{dr * 256:g}" fill="{hexc(ACCENT)}"/>
</svg>
"""


if __name__ == "__main__":
    for size in SIZES:
        with open(f"vorlan-{size}.png", "wb") as f:
            f.write(png(size, render(size)))
    with open("vorlan.svg", "w") as f:
        f.write(svg())
