#!/usr/bin/env python3
"""Draws the two star portraits as dot pictures and writes them as C++ tables.

Each portrait is a list of strokes (arcs, lines, scattered fills) in picture
units, x to the right and y downward, centred near (0, 0). The stars of the
Starfield gather into these dots, so every stroke is a row of points spaced
for about 13 screen pixels at the size the portrait shows.

    tools/star_portraits.py render3d/star_pictures.cpp [preview-dir]

With a preview directory it also writes one PNG per portrait (white dots on
black) for a quick look.
"""
import math
import struct
import sys
import zlib


def arc(cx, cy, rx, ry, a0, a1, n):
    """n points on an ellipse from angle a0 to a1 (degrees, 90 points down)."""
    if n == 1:
        return [(cx + rx * math.cos(math.radians(a0)), cy + ry * math.sin(math.radians(a0)))]
    pts = []
    for i in range(n):
        a = math.radians(a0 + (a1 - a0) * i / (n - 1))
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def ring(cx, cy, rx, ry, n, start=0):
    """n points evenly round a closed ellipse."""
    return [(cx + rx * math.cos(math.radians(start + 360 * i / n)),
             cy + ry * math.sin(math.radians(start + 360 * i / n))) for i in range(n)]


def line(x0, y0, x1, y1, n):
    if n == 1:
        return [((x0 + x1) / 2, (y0 + y1) / 2)]
    return [(x0 + (x1 - x0) * i / (n - 1), y0 + (y1 - y0) * i / (n - 1)) for i in range(n)]


def polyline(points, n):
    """n points spread evenly along a path through the given corners."""
    lengths = [math.dist(points[i], points[i + 1]) for i in range(len(points) - 1)]
    total = sum(lengths)
    out = []
    for k in range(n):
        t = total * k / (n - 1) if n > 1 else total / 2
        i = 0
        while i < len(lengths) - 1 and t > lengths[i]:
            t -= lengths[i]
            i += 1
        f = t / lengths[i] if lengths[i] else 0
        (x0, y0), (x1, y1) = points[i], points[i + 1]
        out.append((x0 + (x1 - x0) * f, y0 + (y1 - y0) * f))
    return out


def stipple(inside, box, spacing):
    """A staggered grid of dots over the region where inside(x, y) holds."""
    x0, y0, x1, y1 = box
    pts = []
    row = 0
    y = y0
    while y <= y1:
        x = x0 + (spacing / 2 if row % 2 else 0)
        while x <= x1:
            if inside(x, y):
                pts.append((x, y))
            x += spacing
        y += spacing * 0.87
        row += 1
    return pts


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def fourth():
    """Broad, shaved head, short dark beard, round goggles up on the forehead."""
    s = []
    # Bare skull and broad jaw: the outline runs from ear to ear over the top;
    # below the ears the beard takes over the edge.
    s += arc(0, -20, 128, 172, 185, 355, 45)
    s += arc(0, -20, 128, 172, 5, 25, 3) + arc(0, -20, 128, 172, 155, 175, 3)
    # Ears.
    s += arc(-128, -20, 20, 34, 100, 260, 6) + arc(128, -20, 20, 34, -80, 80, 6)
    # Goggles pushed up: two double-rimmed round lenses, a bridge, the strap
    # running round the head to the ears.
    for cx in (-52, 52):
        s += ring(cx, -118, 34, 32, 24)
        s += ring(cx, -118, 21, 20, 14, 15)
    s += line(-18, -120, 18, -120, 4)
    s += line(-88, -118, -124, -105, 4) + line(88, -118, 124, -105, 4)
    # Heavy brows.
    s += line(-86, -66, -24, -70, 8) + line(24, -70, 86, -66, 8)
    # Eyes: almond outlines with a dark pupil ringed by dots.
    for cx in (-54, 54):
        s += arc(cx, -34, 26, 14, 190, 350, 10)
        s += arc(cx, -36, 26, 12, 15, 165, 8)
        s += ring(cx, -36, 4, 4, 5)
    # Nose: the ridge down the left side, a broad base with nostrils.
    s += line(-8, -28, -16, 14, 7)
    s += arc(0, 20, 26, 12, 10, 170, 9)
    s += [(-28, 12), (28, 12)]
    # Mouth: lips inside the beard.
    s += arc(0, 66, 34, 8, 180, 360, 10)
    s += arc(0, 66, 34, 12, 10, 170, 10)
    # Neck and broad shoulders.
    s += line(-62, 142, -66, 172, 3) + line(62, 142, 66, 172, 3)
    s += polyline([(-66, 158), (-120, 162), (-184, 175)], 7)
    s += polyline([(66, 158), (120, 162), (177, 175)], 7)

    # The short dark beard: dense dots over jaw, chin and upper lip, leaving
    # the cheeks bare and the mouth open.
    def beard(x, y):
        if not in_ellipse(x, y, 0, -20, 124, 168):
            return False
        if y < 10:
            return False
        if y < 48 and abs(x) < 34:  # below the nose: moustache starts lower
            return y > 34
        if in_ellipse(x, y, 0, 66, 38, 15):  # the mouth
            return False
        # Bare cheeks: the beard line rises from the chin toward the ears.
        cheek = 70 - 0.9 * (abs(x) - 30) if abs(x) > 30 else 70
        return y > cheek or abs(x) > 100 or y > 84
    return s, (beard, (-124, 10, 124, 150), 11)


def eighth():
    """Slight, straight silver hair tied back, thin-rimmed glasses."""
    s = []
    # A narrow oval face.
    s += arc(0, -8, 104, 158, 8, 172, 46)
    # Hair: the outline over the top, the hairline, and straight strands
    # combed up and back toward the tie.
    s += arc(0, -30, 114, 174, 178, 362, 56)
    s += arc(0, -92, 100, 44, 190, 350, 26)
    for x in (-80, -54, -28, -2, 24, 50, 74, 94):
        y0 = -92 - 44 * math.sqrt(max(0.0, 1 - (x / 100) ** 2))
        x1 = x * 0.8 - 30
        y1 = -30 - 174 * math.sqrt(max(0.0, 1 - (x1 / 114) ** 2)) + 14
        s += line(x, y0 - 6, x1, y1, 7)
    # The tail: tied behind the head, it falls forward over the left shoulder.
    s += line(-126, -44, -104, -52, 4)
    s += polyline([(-112, -36), (-150, 20), (-164, 80), (-170, 136)], 12)
    s += polyline([(-130, -38), (-176, 20), (-194, 80), (-198, 136)], 12)
    s += polyline([(-121, -37), (-163, 20), (-179, 80), (-184, 134)], 6)
    # Ears, a little under the hair.
    s += arc(-104, -20, 14, 26, 100, 260, 7) + arc(104, -20, 14, 26, -80, 80, 7)
    # Thin-rimmed glasses: two rounded frames, a bridge, arms to the ears.
    for cx in (-44, 44):
        s += polyline([(cx - 32, -50), (cx + 32, -50), (cx + 34, -26), (cx + 20, -12),
                       (cx - 20, -12), (cx - 34, -26), (cx - 32, -50)], 34)
    s += arc(0, -44, 12, 6, 200, 340, 4)
    s += line(-78, -48, -102, -40, 3) + line(78, -48, 102, -40, 3)
    # Fine brows above the frames.
    s += arc(-46, -60, 30, 10, 200, 330, 9) + arc(46, -60, 30, 10, 210, 340, 9)
    # Eyes behind the lenses.
    for cx in (-44, 44):
        s += arc(cx, -28, 18, 9, 190, 350, 10)
        s += arc(cx, -30, 18, 7, 20, 160, 8)
        s += ring(cx, -30, 3, 3, 5)
    # A narrow nose and a small smile.
    s += line(4, -20, 12, 26, 8)
    s += arc(0, 30, 16, 8, 10, 170, 8)
    s += arc(0, 70, 32, 14, 15, 165, 13)
    s += arc(0, 74, 30, 6, 200, 340, 9)
    # A slender neck and the raincoat's pointed collar on narrow shoulders.
    s += line(-40, 138, -44, 185, 6) + line(40, 138, 44, 185, 6)
    s += line(-44, 150, -10, 185, 6) + line(44, 150, 10, 185, 6)
    s += polyline([(-44, 152), (-96, 162), (-140, 176), (-182, 185)], 8)
    s += polyline([(44, 152), (96, 162), (140, 176), (182, 185)], 8)

    # A silver sheen: a few loose dots on the crown between the strands.
    def hair(x, y):
        return (in_ellipse(x, y, 0, -30, 104, 164) and y < -100 - 44 * math.sqrt(max(0.0, 1 - (x / 100) ** 2))
                and y > -190)
    return s, (hair, (-100, -200, 100, -110), 11)


def finish(strokes, fill, count, bounds):
    """Rounds to whole units, drops repeats, then tops up with fill dots."""
    seen, pts = set(), []
    for x, y in strokes:
        p = (int(round(x)), int(round(y)))
        if p not in seen:
            seen.add(p)
            pts.append(p)
    inside, box, spacing = fill
    extra = [(int(round(x)), int(round(y))) for x, y in stipple(inside, box, spacing)]
    extra = [p for p in dict.fromkeys(extra) if p not in seen]
    need = count - len(pts)
    if need < 0 or need > len(extra):
        sys.exit(f"portrait has {len(pts)} stroke dots and {len(extra)} fill dots; {count} wanted")
    # Take the fill dots evenly spread over the region.
    pts += [extra[i * len(extra) // need] for i in range(need)] if need else []
    x0, x1, y0, y1 = bounds
    for x, y in pts:
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            sys.exit(f"dot ({x}, {y}) outside the portrait's bounds")
    return pts


def write_png(path, pts, scale=1.28, size=(560, 560)):
    w, h = size
    img = [bytearray(w * 3) for _ in range(h)]
    for x, y in pts:
        px, py = int(w / 2 + x * scale), int(h / 2 + y * scale)
        for dx in (0, 1):
            for dy in (0, 1):
                if 0 <= px + dx < w and 0 <= py + dy < h:
                    img[py + dy][3 * (px + dx):3 * (px + dx) + 3] = b"\xff\xff\xff"
    raw = b"".join(b"\x00" + bytes(r) for r in img)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def table(name, pts):
    rows = []
    for i in range(0, len(pts), 8):
        rows.append("    " + " ".join(f"{{{x}, {y}}}," for x, y in pts[i:i + 8]))
    return f"const std::int32_t {name}[{len(pts)}][2] = {{\n" + "\n".join(rows) + "\n};\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    s4, f4 = fourth()
    s8, f8 = eighth()
    p4 = finish(s4, f4, 415, (-184, 177, -195, 175))
    p8 = finish(s8, f8, 491, (-199, 182, -204, 185))
    with open(sys.argv[1], "w") as out:
        out.write("// The star portraits of the two travellers: written by tools/star_portraits.py\n"
                  "// from its stroke descriptions; change them there and run it again.\n"
                  "#include \"render3d/stars.h\"\n\nnamespace {\n\n")
        out.write("// \"Fourth\": broad, shaved head, short dark beard, goggles up on the forehead.\n")
        out.write(table("FourthPortrait", p4))
        out.write("\n// \"Eighth\": slight, silver hair tied back, thin-rimmed glasses.\n")
        out.write(table("EighthPortrait", p8))
        out.write("\n}  // namespace\n\nconst StarPictureTable StarPicture[2] = {\n"
                  "    {FourthPortrait, 415},\n    {EighthPortrait, 491},\n};\n")
    if len(sys.argv) > 2:
        write_png(f"{sys.argv[2]}/fourth.png", p4)
        write_png(f"{sys.argv[2]}/eighth.png", p8)


if __name__ == "__main__":
    main()
