"""Pictures of the settings dialog and the desktop's preview: the still
preview picture, the logo, the information picture of the About tab, the
glyph of the music test button and the program icon.

They show the ship that flies, rendered from the program's own ship model
(see _shipmodel.py): the tall box with its double door, the paned windows,
the sign under the roof and the lamp on top.
"""
import importlib.util
import math
import os

_kit_source = importlib.util.spec_from_file_location(
    "zendrik_pixelkit", os.path.join(os.path.dirname(os.path.abspath(__file__)), "_pixelkit.py"))
kit = importlib.util.module_from_spec(_kit_source)
_kit_source.loader.exec_module(kit)
_model_source = importlib.util.spec_from_file_location(
    "zendrik_shipmodel", os.path.join(os.path.dirname(os.path.abspath(__file__)), "_shipmodel.py"))
shipmodel = importlib.util.module_from_spec(_model_source)
_model_source.loader.exec_module(shipmodel)

NIGHT = (6, 8, 22)
NIGHT2 = (12, 16, 40)
STAR = (236, 240, 255)
STAR_DIM = (120, 130, 170)
STAR_WARM = (255, 226, 150)

SHIP_LINE = (6, 26, 44)
SHIP_DK = (18, 62, 98)
SHIP = (32, 98, 148)
SHIP_HI = (68, 146, 196)
SHIP_GLINT = (150, 210, 238)
PANE = (180, 240, 250)
PANE_DK = (70, 170, 200)
LAMP_CORE = (255, 255, 232)
LAMP = (255, 190, 70)
LAMP_DK = (200, 110, 30)

BRASS_LINE = (84, 54, 20)
BRASS_DK = (140, 96, 36)
BRASS = (200, 154, 64)
BRASS_HI = (240, 206, 116)
BRASS_GLINT = (255, 240, 190)

# The dialog's face colour. The version and date labels sit on the foot of
# the logo and the information picture, so those rows are plain face: the
# labels then read on the same ground as every other caption.
DIALOG_FACE = (212, 208, 200)
LOGO_FOOT = 104
INFO_FOOT = 96


SHIP_GLOW = (70, 100, 200)


def ship(cv, cx, bottom, height, levels=None, glow=True):
    """The flying ship, turned as it stands at a landing, its axis on column
    cx and its plinth on row bottom. On the night pictures a thin glow round
    its black outline lifts it off the sky."""
    drawn = kit.Canvas(cv.w, cv.h)
    shipmodel.render(drawn, cx, bottom, height, levels=levels, polygon=kit.polygon, line=kit.line)
    body = {(x, y) for y in range(cv.h) for x in range(cv.w) if drawn.px[y][x] is not None}
    if glow:
        for x, y in body:
            for n in ((x + 1, y), (x - 1, y), (x, y - 1)):
                if n not in body:
                    cv.put(n[0], n[1], SHIP_GLOW)
    cv.blit(drawn, 0, 0)


def stars(cv, count, seed, keep=lambda x, y: True):
    for k in range(count):
        x = kit.noise(k, 1, seed) * cv.w // 256
        y = kit.noise(k, 2, seed) * cv.h // 256
        if not keep(x, y):
            continue
        pick = kit.noise(k, 3, seed)
        c = STAR if pick < 90 else STAR_WARM if pick < 120 else STAR_DIM
        cv.put(x, y, c)
        if pick < 24:  # a few bright ones with rays
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cv.put(x + dx, y + dy, STAR_DIM)


# ---------------------------------------------------------------- pictures

def prevpic():
    """The ship standing in a starry tunnel of rings."""
    w, h = 152, 112
    cv = kit.Canvas(w, h, NIGHT)
    cx, cy = w / 2, h / 2 - 4
    tones = [(10, 14, 44), (18, 26, 80), (30, 44, 124), (52, 76, 178), (98, 132, 226)]
    for k in range(14, 0, -1):
        r = 4 * 1.32 ** k
        c = tones[min(4, k // 3)] if k % 2 else NIGHT2
        cv.fill(kit.ellipse(cx, cy, r * 1.25, r), c)
    stars(cv, 120, 3)
    # a bright core far down the tunnel
    cv.fill(kit.ellipse(cx, cy, 5, 4), (150, 180, 250))
    cv.fill(kit.ellipse(cx, cy, 2.5, 2), STAR)
    ship(cv, 76, 87, 62)
    # a glow line under the ship, as if it stands on light
    cv.hline(54, 97, 88, (98, 132, 226))
    cv.hline(58, 93, 89, (52, 76, 178))
    return cv


def brass_disc_ring(cv, cx, cy, r_out, r_in):
    """A brass ring lit from the upper left, with a dark line on both rims."""
    band = kit.ring(cx, cy, r_out, r_in)
    for x, y in band:
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        d = math.hypot(dx, dy) or 1
        # how much this part of the ring faces the light
        lit = -(dx + dy) / (d * 1.414)
        mid = (r_out + r_in) / 2
        across = (d - mid) / ((r_out - r_in) / 2)
        lit -= across * 0.35
        c = BRASS_GLINT if lit > 0.75 else BRASS_HI if lit > 0.3 else BRASS if lit > -0.35 else BRASS_DK
        cv.put(x, y, c)
    for x, y in kit.rim(band):
        cv.put(x, y, BRASS_LINE)


def logo():
    """The ship with its lamp inside a brass ring; the word across the foot
    of the ring on a plate."""
    s = 116
    cv = kit.Canvas(s, s, NIGHT)
    cx = cy = s / 2
    cv.fill(kit.ellipse(cx, cy - 4, 46, 46), NIGHT2)
    stars(cv, 40, 8, keep=lambda x, y: (x + 0.5 - cx) ** 2 + (y + 0.5 - cy + 4) ** 2 < 40 ** 2)
    # rays from the lamp, drawn before the ship
    for k in range(12):
        a = k * math.pi / 6 + 0.26
        for t in range(9, 30):
            if t % 3 == 0:
                continue
            cv.put(int(cx + math.cos(a) * t), int(25 + math.sin(a) * t * 0.8),
                   (70, 96, 170) if t > 18 else (150, 170, 230))
    brass_disc_ring(cv, cx, cy - 4, 50, 43)
    ship(cv, 58, 80, 68)
    # the name plate over the foot of the ring
    word = "ZENDRIK"
    tw = kit.text_width(word, scale=2, gap=1)
    px0, py0 = int(cx - tw / 2) - 6, 82
    plate = (px0, py0, px0 + tw + 11, py0 + 21)
    cv.bevel(*plate, BRASS_HI, BRASS, BRASS_DK, BRASS_LINE)
    cv.rect(plate[0] + 3, plate[1] + 3, plate[2] - 3, plate[3] - 3, SHIP_LINE)
    letters = kit.text_pixels(word, px0 + 6, py0 + 4, scale=2, gap=1)
    for x, y in letters:
        cv.put(x + 1, y + 1, SHIP_DK)   # a drop shadow to the lower right
    for x, y in letters:
        cv.put(x, y, PANE if (y - py0) < 10 else SHIP_GLINT)
    cv.rect(0, LOGO_FOOT, s - 1, s - 1, DIALOG_FACE)
    return cv


def info():
    """Title, subtitle, a small ship and a scatter of stars."""
    w, h = 198, 103
    cv = kit.Canvas(w, h, NIGHT)
    stars(cv, 70, 21)
    ship(cv, 172, 57, 46)
    cv.hline(156, 187, 58, (52, 76, 178))
    title = [("Zendrik", 10, 12), ("Screen Saver", 10, 34)]
    for s, x0, y0 in title:
        pix = kit.text_pixels(s, x0, y0, scale=2, gap=1)
        for x, y in pix:
            cv.put(x + 1, y + 1, SHIP_DK)
        for x, y in pix:
            row = (y - y0) // 2
            cv.put(x, y, LAMP_CORE if row < 2 else LAMP if row < 5 else LAMP_DK)
    cv.hline(10, 150, 56, SHIP)
    cv.hline(10, 120, 57, SHIP_DK)
    sub = kit.text_pixels("a journey in a box", 12, 66)
    for x, y in sub:
        cv.put(x, y, PANE)
    # a dotted flight path from the ship
    for k in range(14):
        x = 150 - k * 9
        y = 92 - int(4 * math.sin(k * 0.7))
        cv.put(x, y, STAR_DIM if k % 2 else SHIP_GLINT)
    cv.rect(0, INFO_FOOT, w - 1, h - 1, DIALOG_FACE)
    return cv


FACE = (192, 192, 192)
INK = (20, 24, 40)
NOTE = (30, 60, 170)
GREY_DK = (128, 128, 128)
WHITE = (255, 255, 255)


# The music test button's speaker with two sound waves: '#' ink, 'h' the lit
# face of the speaker, 'o' its body.
SPEAKER = [
    "................",
    "............#...",
    ".......#.....#..",
    "......##..#...#.",
    ".....#h#...#..#.",
    "....#ho#...#...#",
    "####hoo#....#..#",
    "#hhhooo#....#..#",
    "#hoooo##....#..#",
    "####oo##....#..#",
    "....#oo#...#...#",
    ".....#o#...#..#.",
    "......##..#...#.",
    ".......#.....#..",
    "............#...",
    "................",
]
SPEAKER_INK = {"#": INK, "h": (120, 150, 230), "o": NOTE}


def testglyph():
    """Normal on the left; on the right the same shape engraved in grey, as
    a disabled button shows it."""
    cv = kit.Canvas(32, 16, FACE)
    for y, row in enumerate(SPEAKER):
        for x, ch in enumerate(row):
            if ch != ".":
                cv.put(x, y, SPEAKER_INK[ch])
    shape = {(x, y) for y, row in enumerate(SPEAKER) for x, ch in enumerate(row) if ch == "#"}
    for x, y in shape:
        if (x + 1, y + 1) not in shape:
            cv.put(16 + x + 1, y + 1, WHITE)
    for x, y in shape:
        cv.put(16 + x, y, GREY_DK)
    return cv


def icon(size):
    cv = kit.Canvas(size, size)
    # 16 colours for the small icon: shades in steps
    ship(cv, size // 2, size - 1, size - 1, levels=6 if size < 48 else None, glow=False)
    return cv


def _pic(cv, bits, compression):
    return {"size": (cv.w, cv.h), "pixels": cv.rows(), "bits": bits,
            "compression": compression, "masked": False}


def pictures():
    return {
        "PREVPIC": _pic(prevpic(), 8, "rle8"),
        "LOGO": _pic(logo(), 8, "none"),
        "INFO": _pic(info(), 8, "none"),
        "TESTGLYPH": _pic(testglyph(), 4, "none"),
        "ICON32": _pic(icon(32), 4, "none"),
        "ICON48": _pic(icon(48), 8, "none"),
    }
