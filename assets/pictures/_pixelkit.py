"""Drawing kit shared by the picture modules: a pixel canvas with
hard-edged shapes (no blending anywhere, so masks stay exact) and our own
pixel lettering.

Imported by the drawing modules beside it; it draws nothing by itself.
"""


class Canvas:
    """Rows of (r, g, b) or None (transparent), top row first."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return None

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Inclusive rectangle."""
        for y in range(max(0, y0), min(self.h - 1, y1) + 1):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w - 1, x1) + 1):
                row[x] = c

    def hline(self, x0, x1, y, c):
        self.rect(min(x0, x1), y, max(x0, x1), y, c)

    def vline(self, x, y0, y1, c):
        self.rect(x, min(y0, y1), x, max(y0, y1), c)

    def fill(self, pixels, c):
        for x, y in pixels:
            self.put(x, y, c)

    def bevel(self, x0, y0, x1, y1, hi, base, sh, line=None):
        """A raised plate lit from the upper left."""
        if line is not None:
            self.rect(x0, y0, x1, y1, line)
            x0, y0, x1, y1 = x0 + 1, y0 + 1, x1 - 1, y1 - 1
        self.rect(x0, y0, x1, y1, base)
        self.hline(x0, x1, y0, hi)
        self.vline(x0, y0, y1, hi)
        self.hline(x0 + 1, x1, y1, sh)
        self.vline(x1, y0 + 1, y1, sh)

    def recess(self, x0, y0, x1, y1, hi, base, sh):
        """A sunken slot: dark on the upper left rim, light on the lower right."""
        self.rect(x0, y0, x1, y1, base)
        self.hline(x0, x1, y0, sh)
        self.vline(x0, y0, y1, sh)
        self.hline(x0 + 1, x1, y1, hi)
        self.vline(x1, y0 + 1, y1, hi)

    def blit(self, other, x0, y0):
        """Copies the opaque pixels of another canvas."""
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y][x]
                if c is not None:
                    self.put(x0 + x, y0 + y, c)

    def outline(self, c):
        """Turns every opaque pixel touching a transparent one (or the edge)
        into the outline colour."""
        edge = []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] is None:
                    continue
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if not (0 <= nx < self.w and 0 <= ny < self.h) or self.px[ny][nx] is None:
                        edge.append((x, y))
                        break
        for x, y in edge:
            self.px[y][x] = c

    def rows(self):
        return [list(r) for r in self.px]


# ---------------------------------------------------------------- shapes

def polygon(points):
    """Pixels whose centres lie inside the polygon (even-odd rule)."""
    ys = [p[1] for p in points]
    out = set()
    n = len(points)
    for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
        cy = y + 0.5
        xs = []
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 <= cy < y1) or (y1 <= cy < y0):
                xs.append(x0 + (cy - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[::2], xs[1::2]):
            for x in range(int(a + 0.5), int(b + 0.5)):
                out.add((x, y))
    return out


def ellipse(cx, cy, rx, ry):
    """Pixels inside an axis-aligned ellipse; centres may be half-integers."""
    out = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dx = (x + 0.5 - cx) / rx
            dy = (y + 0.5 - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                out.add((x, y))
    return out


def ring(cx, cy, r_out, r_in):
    return ellipse(cx, cy, r_out, r_out) - ellipse(cx, cy, r_in, r_in)


def line(x0, y0, x1, y1):
    """A one-pixel line (Bresenham), both ends included."""
    x0, y0, x1, y1 = int(round(x0)), int(round(y0)), int(round(x1)), int(round(y1))
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    out = []
    while True:
        out.append((x0, y0))
        if (x0, y0) == (x1, y1):
            return out
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def rim(pixels):
    """The pixels of a set that touch a pixel outside it."""
    return {(x, y) for x, y in pixels
            if any(n not in pixels for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))}


def noise(x, y, seed=0):
    """A repeatable pseudo-random number 0..255 for a pixel."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFF


# ---------------------------------------------------------------- lettering
# Our own letters, 5 wide and 7 high (descenders hang two rows lower).
# '#' is ink; rows top to bottom.

GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "####.", "#...#", "#...#", "#...#", "####."],
    "C": [".####", "#....", "#....", "#....", "#....", "#....", ".####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "b": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "####."],
    "c": [".....", ".....", ".####", "#....", "#....", "#....", ".####"],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "j": ["...#.", ".....", "..##.", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "v": [".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "y": [".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", "#...#", ".###."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def text_pixels(s, x0, y0, scale=1, gap=1, bold=False):
    """The ink pixels of a string; bold doubles every stroke to the right."""
    out = set()
    x = x0
    for ch in s:
        glyph = GLYPHS[ch]
        width = len(glyph[0])
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale + (1 if bold else 0)):
                        out.add((x + gx * scale + dx, y0 + gy * scale + dy))
        x += (width + gap) * scale + (1 if bold else 0)
    return out


def text_width(s, scale=1, gap=1, bold=False):
    w = sum((len(GLYPHS[ch][0]) + gap) * scale + (1 if bold else 0) for ch in s)
    return w - gap * scale
