"""Contact sheets of the drawn pictures, to look at them as a whole.

usage: contact_sheet.py PICTURE_DIR OUTPUT_DIR

sheet.png: every picture at twice its size as stored (transparent pixels in
their key colour) with its mask beside it. strip_*.png: each walk and peep
cycle as a row of frames in play order, over a desktop-like grey.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
import pictures  # noqa: E402
import png  # noqa: E402

# 3x5 letters for the labels, one string of rows per glyph.
GLYPHS = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011",
    "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111",
    "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010",
    "P": "110101110100100", "Q": "010101101111011", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111",
    "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "0": "111101101101111",
    "1": "010110010010111", "2": "110001010100111", "3": "110001010001110",
    "4": "101101111001001", "5": "111100110001110", "6": "011100111101111",
    "7": "111001010010010", "8": "111101111101111", "9": "111101111001110",
    " ": "000000000000000",
}
PAPER = (40, 44, 52)
INK = (230, 230, 210)
DESKTOP = (96, 112, 128)
SCALE = 2
GAP = 8


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.rows = [[fill] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = c

    def blit(self, x0, y0, rgb_rows, opaque=None, scale=SCALE):
        for y, row in enumerate(rgb_rows):
            for x, c in enumerate(row):
                if opaque is not None and not opaque[y][x]:
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        self.put(x0 + x * scale + dx, y0 + y * scale + dy, c)

    def text(self, x0, y0, s, scale=2):
        for k, ch in enumerate(s.upper()):
            glyph = GLYPHS.get(ch, GLYPHS[" "])
            for i, bit in enumerate(glyph):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            self.put(x0 + (k * 4 + i % 3) * scale + dx, y0 + (i // 3) * scale + dy, INK)


def mask_rows(opaque):
    return [[(0, 0, 0) if o else (255, 255, 255) for o in row] for row in opaque]


def sheet(prepared, derived):
    """Flow layout: cells of picture + mask, wrapped at a fixed width."""
    cells = []
    for name in sorted(prepared):
        p = prepared[name]
        images = [p.rgb_rows]
        if p.entry.masked:
            images.append(mask_rows(p.opaque))
        cells.append((name, images))
    for name, source in sorted(derived.items()):
        if source in prepared:
            cells.append((name, [mask_rows(prepared[source].opaque)]))
    max_width = 1600
    placed, x, y, line_h = [], GAP, GAP, 0
    for name, images in cells:
        w = sum(len(img[0]) * SCALE for img in images) + GAP * (len(images) - 1)
        h = max(len(img) * SCALE for img in images) + 14
        w = max(w, len(name) * 8)
        if x + w > max_width and x > GAP:
            x, y, line_h = GAP, y + line_h + GAP, 0
        placed.append((x, y, name, images))
        x += w + 2 * GAP
        line_h = max(line_h, h)
    canvas = Canvas(max_width + GAP, y + line_h + GAP, PAPER)
    for x, y, name, images in placed:
        canvas.text(x, y, name)
        ix = x
        for img in images:
            canvas.blit(ix, y + 14, img)
            ix += len(img[0]) * SCALE + GAP
    return canvas


def strips(prepared):
    """Walk cycles (Walk1, Stand, Walk2, Stand) and peep cycles (1 to 6)."""
    cycles = {}
    for v in ("4", "8"):
        cycles["walk_osk%s" % v] = ["OSK%s%s" % (v, p) for p in ("WALK1", "STAND", "WALK2", "STAND")]
        cycles["walk_osk%sr" % v] = ["OSK%s%s" % (v, p) for p in ("WALK1R", "STANDR", "WALK2R", "STANDR")]
        cycles["peep_osk%s" % v] = ["OSK%sPEEP%d" % (v, k) for k in range(1, 7)]
    cycles["walk_gax"] = ["GAXWALK1", "GAXSTAND", "GAXWALK2", "GAXSTAND"]
    cycles["wreck_rvorrik"] = ["RENVORRIK", "RVORRIKD1", "RVORRIKD2", "RVORRIKD3"]
    cycles["rotor"] = ["ROTOR1", "ROTOR2", "ROTOR3", "ROTOR2"]
    cycles["console"] = ["CONSOLE%d" % k for k in range(1, 7)]
    out = {}
    for title, frames in cycles.items():
        present = [prepared[f] for f in frames if f in prepared]
        if not present:
            continue
        width = sum(p.width * SCALE + GAP for p in present) + GAP
        height = max(p.height for p in present) * SCALE + 2 * GAP
        canvas = Canvas(width, height, DESKTOP)
        x = GAP
        for p in present:
            canvas.blit(x, GAP, p.rgb_rows, p.opaque)
            x += p.width * SCALE + GAP
        out[title] = canvas
    return out


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        drawn = pictures.load_modules(argv[1])
        prepared = {name: pictures.prepare(name, path, pic)
                    for name, (path, pic) in drawn.items() if "mask_of" not in pic}
    except pictures.PictureError as e:
        sys.stderr.write("picture error: %s\n" % e)
        return 1
    derived = {n: catalogue.DERIVED_MASKS[n] for n, (_, pic) in drawn.items() if "mask_of" in pic}
    os.makedirs(argv[2], exist_ok=True)
    for old in os.listdir(argv[2]):  # sheets of pictures since removed
        if old.endswith(".png"):
            os.remove(os.path.join(argv[2], old))
    if not prepared:
        print("no pictures drawn yet")
        return 0
    png.write(os.path.join(argv[2], "sheet.png"), sheet(prepared, derived).rows)
    for title, canvas in strips(prepared).items():
        png.write(os.path.join(argv[2], "strip_%s.png" % title), canvas.rows)
    missing = sorted(set(catalogue.PICTURES) - set(prepared))
    if missing:
        print("not drawn yet: " + " ".join(missing))
    print("contact sheets in " + argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
