"""The landing's visitors, the robot greyhound companion and the "random hero" portrait.

Everything is drawn from simple shapes (ellipses, polygons, tubes) that are shaded with one light from
the upper left, then given hand-placed details. Each picture keeps to 15 colours plus the transparent key.
"""

import importlib.util
import math
import os

_kit_source = importlib.util.spec_from_file_location(
    "zendrik_pixelkit", os.path.join(os.path.dirname(os.path.abspath(__file__)), "_pixelkit.py"))
kit = importlib.util.module_from_spec(_kit_source)
_kit_source.loader.exec_module(kit)

CELL_W, CELL_H = 100, 120

_lx, _ly, _lz = -0.5, -0.62, 0.6
_ln = math.sqrt(_lx * _lx + _ly * _ly + _lz * _lz)
LIGHT = (_lx / _ln, _ly / _ln, _lz / _ln)


# ---------------------------------------------------------------- canvas and shapes

class Canvas(kit.Canvas):
    def __init__(self, w=CELL_W, h=CELL_H, fill=None):
        super().__init__(w, h, fill)

    paint = kit.Canvas.fill

    def opaque(self):
        return {(x, y) for y in range(self.h) for x in range(self.w) if self.px[y][x] is not None}


def ellipse(cx, cy, rx, ry):
    """Measured to the pixels' outer halves, so no lone pixel pokes out at the four extremes."""
    out = set()
    ex, ey = rx + 0.5, ry + 0.5
    for y in range(math.floor(cy - ry) - 1, math.ceil(cy + ry) + 2):
        for x in range(math.floor(cx - rx) - 1, math.ceil(cx + rx) + 2):
            if ((x - cx) / ex) ** 2 + ((y - cy) / ey) ** 2 < 1.0:
                out.add((x, y))
    return out


def polygon(points):
    """Pixels whose centres lie inside the polygon (even-odd rule)."""
    out = set()
    ys = [p[1] for p in points]
    n = len(points)
    for y in range(math.floor(min(ys)), math.ceil(max(ys)) + 1):
        xs = []
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 <= y < y1) or (y1 <= y < y0):
                xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for x in range(math.ceil(a - 1e-9), math.floor(b + 1e-9) + 1):
                out.add((x, y))
    return out


def _closest_on_segment(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
    return x0 + t * dx, y0 + t * dy


def capsule(x0, y0, x1, y1, r):
    out = set()
    for y in range(math.floor(min(y0, y1) - r) - 1, math.ceil(max(y0, y1) + r) + 2):
        for x in range(math.floor(min(x0, x1) - r) - 1, math.ceil(max(x0, x1) + r) + 2):
            cx, cy = _closest_on_segment(x, y, x0, y0, x1, y1)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                out.add((x, y))
    return out


def rect(x0, y0, x1, y1):
    return {(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}


def line(x0, y0, x1, y1):
    return set(kit.line(x0, y0, x1, y1))


def polyline(points):
    out = set()
    for a, b in zip(points, points[1:]):
        out |= line(a[0], a[1], b[0], b[1])
    return out


edge = kit.rim  # the pixels of a mask that touch the outside


# ---------------------------------------------------------------- lighting

_light = list(LIGHT)


def set_light_side(from_left):
    """Figures drawn in their own frame and flipped afterwards are lit from the upper right while they
    are drawn, so the light still comes from the upper left on the screen."""
    _light[0] = LIGHT[0] if from_left else -LIGHT[0]


def light_from_left():
    return _light[0] < 0


def brightness(nx, ny):
    """Lambert term for a surface whose normal has screen components nx, ny (-1..1)."""
    r2 = nx * nx + ny * ny
    if r2 > 1.0:
        r = math.sqrt(r2)
        nx, ny, r2 = nx / r, ny / r, 1.0
    nz = math.sqrt(1.0 - r2)
    return nx * _light[0] + ny * _light[1] + nz * _light[2]


def tone(tones, b, cuts=(0.2, 0.62, 0.93)):
    """tones run dark to light; a tone is chosen by how many cuts the brightness passes."""
    i = sum(1 for c in cuts[:len(tones) - 1] if b > c)
    return tones[i]


def shade(canvas, mask, normal, tones, outline=None, cuts=(0.2, 0.62, 0.93)):
    """Fill a mask, the tone of each pixel following normal(x, y) -> (nx, ny); outline its edge."""
    for x, y in mask:
        canvas.put(x, y, tone(tones, brightness(*normal(x, y)), cuts))
    if outline is not None:
        canvas.paint(edge(mask), outline)


def ball(canvas, cx, cy, rx, ry, tones, outline, cuts=(0.2, 0.62, 0.93)):
    mask = ellipse(cx, cy, rx, ry)
    shade(canvas, mask, lambda x, y: ((x - cx) / rx, (y - cy) / ry), tones, outline, cuts)
    return mask


def tube(canvas, x0, y0, x1, y1, r, tones, outline, cuts=(0.2, 0.62, 0.93)):
    """A rounded rod, lit across its width."""
    mask = capsule(x0, y0, x1, y1, r)

    def normal(x, y):
        cx, cy = _closest_on_segment(x, y, x0, y0, x1, y1)
        return (x - cx) / (r + 0.5), (y - cy) / (r + 0.5)
    shade(canvas, mask, normal, tones, outline, cuts)
    return mask


def flat(canvas, mask, colour, outline=None):
    canvas.paint(mask, colour)
    if outline is not None:
        canvas.paint(edge(mask), outline)


def bevel(canvas, mask, dark, mid, light, outline):
    """A flat plate: lit along its upper and left edges, shadowed along the lower and right ones."""
    rim = edge(mask)
    inner = mask - rim
    s = -1 if light_from_left() else 1
    for x, y in inner:
        if (x + s, y) not in inner or (x, y - 1) not in inner:
            canvas.put(x, y, light)
        elif (x - s, y) not in inner or (x, y + 1) not in inner:
            canvas.put(x, y, dark)
        else:
            canvas.put(x, y, mid)
    canvas.paint(rim, outline)


def outline_silhouette(canvas, colour, keep=()):
    """Darken every opaque pixel on the figure's border so it reads on any desktop."""
    solid = canvas.opaque()
    for p in edge(solid):
        if canvas.get(*p) not in keep:
            canvas.put(p[0], p[1], colour)


def flipped(canvas):
    out = Canvas(canvas.w, canvas.h)
    out.px = [list(reversed(r)) for r in canvas.px]
    return out


def picture(canvas, bits, compression, masked, key=None):
    entry = {"size": (canvas.w, canvas.h), "pixels": canvas.rows(), "bits": bits,
             "compression": compression, "masked": masked}
    if key is not None:
        entry["key"] = key
    return entry


# ---------------------------------------------------------------- the sentinel (armoured robot)
#
# A tall egg of a shell hovering over a glowing ring, one eye slit, two short jointed arms. It faces
# left, the way it glides in. The companion's shot strikes at (34, 28..34): the eye slit's front end.

EGG_CX, EGG_TOP, EGG_MID, EGG_BOTTOM, EGG_RX = 52.0, 6, 58, 95, 29.0
SLIT_TOP, SLIT_BOTTOM, SLIT_LEFT, SLIT_RIGHT = 29, 34, 28, 60
RING_CX, RING_CY, RING_RX, RING_RY = 52.0, 112.0, 26.0, 7.0


def egg_normal(x, y):
    ry = (EGG_MID - EGG_TOP) if y < EGG_MID else (EGG_BOTTOM - EGG_MID)
    return (x - EGG_CX) / EGG_RX, (y - EGG_MID) / ry


def egg_mask():
    out = set()
    for y in range(EGG_TOP, EGG_BOTTOM + 1):
        for x in range(CELL_W):
            nx, ny = egg_normal(x, y)
            if nx * nx + ny * ny <= 1.0:
                out.add((x, y))
    return out


def egg_halfwidth(y):
    nx, ny = egg_normal(EGG_CX, y)
    return EGG_RX * math.sqrt(max(0.0, 1.0 - ny * ny))


def around(x, y):
    """How far round the shell's front a pixel is: 1 at the middle, 0 at the silhouette."""
    hw = egg_halfwidth(y)
    if hw <= 0:
        return 0.0
    u = (x - EGG_CX) / hw
    return math.sqrt(max(0.0, 1.0 - u * u))


def egg_polygon(vertices=16):
    """The egg as a polygon, for the plated style."""
    pts = []
    for i in range(vertices):
        a = 2 * math.pi * i / vertices
        ry = (EGG_MID - EGG_TOP) if math.sin(a) < 0 else (EGG_BOTTOM - EGG_MID)
        pts.append((EGG_CX + (EGG_RX + 0.4) * math.cos(a), EGG_MID + (ry + 0.4) * math.sin(a)))
    return pts


RED_PALETTE = {
    "ink": (38, 12, 16),
    "shell": [(112, 22, 30), (176, 36, 38), (226, 82, 64), (255, 250, 238)],
    "trim": [(100, 62, 24), (168, 114, 46), (228, 180, 94)],
    "metal": [(58, 56, 68), (112, 110, 124), (176, 176, 190)],
    "glow": [(20, 84, 124), (56, 184, 226), (176, 246, 255), (255, 250, 238)],
    "eye": [(56, 184, 226), (255, 250, 238)],
}

PLATED_PALETTE = {
    "ink": (30, 30, 46),
    "shell": [(126, 132, 156), (186, 192, 208), (230, 233, 240), (255, 255, 255)],
    "trim": [(124, 86, 16), (198, 152, 34), (250, 214, 92)],
    "metal": [(126, 132, 156), (186, 192, 208), (230, 233, 240)],
    "glow": [(20, 84, 124), (56, 184, 226), (176, 246, 255), (255, 255, 255)],
    "eye": [(214, 40, 34), (255, 170, 120)],
}

WRECK_EXTRA = {
    "char": [(40, 28, 26), (74, 50, 40)],
    "fire": [(232, 104, 24), (255, 222, 80), (255, 250, 238)],
}


def shell_regions(x, y):
    """Which part of the shell a pixel belongs to: 'cap', 'belt', 'rim' or 'shell'."""
    c = around(x, y)
    if y <= 15 - 2 * c:
        return "cap"
    belt_y = EGG_MID + 3 * c
    if abs(y - belt_y) <= 3.5:
        return "belt"
    if y >= 85 + 3 * c:
        return "rim"
    return "shell"


def draw_ring(cv, pal, power):
    """The hover ring. power 2: bright, with rings of lift rising to the nozzle; 1: dim; 0: dead."""
    outer = ellipse(RING_CX, RING_CY, RING_RX, RING_RY)
    hole = ellipse(RING_CX, RING_CY - 0.5, RING_RX - 11, RING_RY - 4)
    ring = outer - hole
    far = {(x, y) for x, y in ring if y < RING_CY - 1}
    near = ring - far
    if power == 2:
        tones_far, tones_near = pal["glow"][:2], pal["glow"][1:]
    elif power == 1:
        tones_far, tones_near = [pal["ink"], pal["glow"][0]], [pal["glow"][0], pal["glow"][1]]
    else:
        tones_far, tones_near = [pal["ink"], pal["metal"][0]], [pal["metal"][0], pal["metal"][1]]

    def normal(x, y):
        return (x - RING_CX) / RING_RX, (y - RING_CY) / RING_RY

    shade(cv, far, normal, tones_far, None, cuts=(0.35,))
    shade(cv, near, normal, tones_near, None, cuts=(0.25, 0.7))
    cv.paint(edge(outer), pal["ink"])
    cv.paint({(x, y) for x, y in edge(hole) if y < RING_CY}, pal["ink"] if power < 2 else pal["glow"][0])
    if power == 2:
        cv.paint({(38, 108), (39, 108), (40, 108), (36, 109), (37, 109)}, pal["glow"][3])
        for cy, rx, ry in ((102.0, 7.0, 1.6), (106.0, 11.0, 2.0)):
            arc = edge(ellipse(RING_CX, cy, rx, ry))
            cv.paint({p for p in arc if p[1] < cy}, pal["glow"][1])
            cv.paint({p for p in arc if p[1] >= cy}, pal["glow"][2])


def draw_nozzle(cv, pal):
    """The lift nozzle under the shell."""
    noz = polygon([(43, 92), (61, 92), (58, 99), (46, 99)])
    bevel(cv, noz, pal["metal"][0], pal["metal"][1], pal["metal"][2], pal["ink"])
    cv.paint(line(47, 98, 57, 98), pal["metal"][0])


def arm_pose(raised):
    """Joint positions (shoulder, elbow, hand) of the near (left) and far (right) arms."""
    if raised:
        near = ((26, 63), (14, 75), (8, 62))
        far = ((79, 64), (89, 75), (87, 87))
    else:
        near = ((26, 63), (19, 78), (21, 91))
        far = ((79, 64), (86, 79), (84, 92))
    return near, far


def draw_claw(cv, pal, hx, hy, up, tones):
    """A two-fingered clamp at the end of a forearm; up chooses which way it points."""
    d = -1 if up else 1
    fingers = [
        polygon([(hx - 4, hy), (hx - 6, hy + 7 * d), (hx - 4, hy + 9 * d), (hx - 3, hy + 7 * d), (hx - 1, hy)]),
        polygon([(hx + 1, hy), (hx + 4, hy + 6 * d), (hx + 3, hy + 9 * d), (hx + 5, hy + 8 * d), (hx + 4, hy)]),
    ]
    for f in fingers:
        shade(cv, f, lambda x, y: ((x - hx) / 5.0, 0.0), tones[1:], pal["ink"], cuts=(0.5,))
    ball(cv, hx, hy, 3.2, 3.2, tones, pal["ink"])


def draw_arm(cv, pal, joints, near, plated):
    (sx, sy), (ex, ey), (hx, hy) = joints
    limb = (pal["metal"] if not plated else pal["shell"][:3]) if near else [pal["ink"], pal["metal"][0], pal["metal"][1]]
    trim = pal["trim"] if near else [pal["ink"], pal["trim"][0], pal["trim"][1]]
    if plated:
        for (ax, ay), (bx, by), w in (((sx, sy), (ex, ey), 3.6), ((ex, ey), (hx, hy), 3.1)):
            dx, dy = bx - ax, by - ay
            n = math.hypot(dx, dy)
            px, py = -dy / n * w, dx / n * w
            seg = polygon([(ax + px, ay + py), (bx + px, by + py), (bx - px, by - py), (ax - px, ay - py)])
            bevel(cv, seg, limb[0], limb[1], limb[2], pal["ink"])
        joint = polygon([(ex, ey - 5), (ex + 5, ey), (ex, ey + 5), (ex - 5, ey)])
        bevel(cv, joint, trim[0], trim[1], trim[2], pal["ink"])
    else:
        tube(cv, sx, sy, ex, ey, 3.4, limb, pal["ink"])
        tube(cv, ex, ey, hx, hy, 3.0, limb, pal["ink"])
        ball(cv, ex, ey, 4.2, 4.2, trim, pal["ink"])
    draw_claw(cv, pal, hx, hy, hy < ey, trim)
    if plated:
        sh = polygon([(sx - 7, sy - 3), (sx + 2, sy - 7), (sx + 7, sy + 2), (sx - 2, sy + 7)])
        bevel(cv, sh, trim[0], trim[1], trim[2], pal["ink"])
    else:
        ball(cv, sx, sy, 5.6, 5.6, trim, pal["ink"])


def draw_smooth_shell(cv, pal, egg):
    for x, y in egg:
        part = shell_regions(x, y)
        b = brightness(*egg_normal(x, y))
        tones = pal["trim"] if part != "shell" else pal["shell"]
        cv.put(x, y, tone(tones, b))
    # panel seams running down the shell, and rivets on the belt
    for y in range(EGG_TOP, EGG_BOTTOM + 1):
        hw = egg_halfwidth(y)
        for s in (-0.5, 0.42):
            x = round(EGG_CX + s * hw)
            if (x, y) in egg and shell_regions(x, y) == "shell" and not (SLIT_TOP - 1 <= y <= SLIT_BOTTOM + 1):
                cv.put(x, y, pal["shell"][0])
                if cv.get(x - 1, y) in pal["shell"][1:]:
                    cv.put(x - 1, y, pal["shell"][2] if brightness(*egg_normal(x, y)) > 0.3 else pal["shell"][1])
    for x in range(round(EGG_CX - EGG_RX) + 4, round(EGG_CX + EGG_RX) - 2, 6):
        y = round(EGG_MID + 3 * around(x, EGG_MID))
        if (x, y) in egg and (x + 1, y + 1) in egg:
            cv.put(x, y, pal["trim"][2])
            cv.put(x + 1, y + 1, pal["trim"][0])
    # the lines bounding belt, cap and rim
    for x, y in egg:
        part = shell_regions(x, y)
        below = shell_regions(x, y + 1) if (x, y + 1) in egg else part
        if part != below:
            cv.put(x, y, pal["ink"])


# The plated shell: bands from top to bottom (first row, last row + 1, gold?, plate columns). Columns are
# positions round the shell, -1 at the left silhouette to 1 at the right; rows alternate like brickwork.
PLATE_BANDS = [
    (EGG_TOP, 17, True, [-1.0, 1.0]),
    (17, 28, False, [-1.0, -0.55, 0.0, 0.55, 1.0]),
    (28, 37, False, [-1.0, 1.0]),
    (37, 53, False, [-1.0, -0.78, -0.28, 0.28, 0.78, 1.0]),
    (53, 63, True, [-1.0, -0.5, 0.1, 0.65, 1.0]),
    (63, 76, False, [-1.0, -0.55, 0.0, 0.55, 1.0]),
    (76, 87, False, [-1.0, -0.78, -0.28, 0.28, 0.78, 1.0]),
    (87, EGG_BOTTOM + 1, True, [-1.0, -0.3, 0.4, 1.0]),
]


def plate_at(x, y):
    """(band, column) of the plate covering a pixel of the plated shell."""
    for bi, (top, bottom, _, columns) in enumerate(PLATE_BANDS):
        if top <= y < bottom:
            hw = egg_halfwidth(y)
            u = (x - EGG_CX) / hw if hw > 0 else 0.0
            ci = sum(1 for c in columns[1:-1] if u >= c)
            return bi, ci
    return None


def plate_normal(bi, ci):
    top, bottom, _, columns = PLATE_BANDS[bi]
    uc = (columns[ci] + columns[ci + 1]) / 2
    nyc = egg_normal(EGG_CX, (top + bottom - 1) / 2)[1]
    return uc * math.sqrt(max(0.0, 1 - nyc * nyc)), nyc


def draw_plated_shell(cv, pal, egg):
    """Raised flat plates: each takes the tone of the shell's slope at its middle, its upper and left
    edges catch the light and a dark seam runs along its lower and right ones."""
    for x, y in egg:
        p = plate_at(x, y)
        tones = pal["trim"] if PLATE_BANDS[p[0]][2] else pal["shell"]
        b = brightness(*plate_normal(*p))
        i = sum(1 for c in (0.12, 0.45, 0.8)[:len(tones) - 1] if b > c)
        below, right = plate_at(x, y + 1), plate_at(x + 1, y)
        above, left = plate_at(x, y - 1), plate_at(x - 1, y)
        if (below is not None and below != p) or (right is not None and right != p and (x + 1, y) in egg):
            colour = pal["ink"] if below != p and below is not None and below[0] != p[0] else tones[0]
        elif (above is not None and above != p) or (left is not None and left != p and (x - 1, y) in egg):
            colour = tones[min(len(tones) - 1, i + 1)]
        else:
            colour = tones[i]
        cv.put(x, y, colour)
    # studs along the gold belt and a low crest on the crown
    for x in range(30, 78, 7):
        y = 57 + round(2 * around(x, 57))
        if (x, y) in egg and (x + 1, y + 1) in egg:
            cv.put(x, y, pal["trim"][2])
            cv.put(x + 1, y, pal["trim"][1])
            cv.put(x, y + 1, pal["trim"][1])
            cv.put(x + 1, y + 1, pal["ink"])
    crest = polygon([(47, 8), (51, 1), (54, 1), (56, 8)])
    bevel(cv, crest, pal["trim"][0], pal["trim"][1], pal["trim"][2], pal["ink"])


def draw_eye_slit(cv, pal, lit):
    slit = polygon([(SLIT_LEFT, SLIT_TOP + 1), (SLIT_RIGHT, SLIT_TOP + 1), (SLIT_RIGHT + 1, SLIT_TOP + 2.5),
                    (SLIT_RIGHT, SLIT_BOTTOM), (SLIT_LEFT, SLIT_BOTTOM)])
    cv.paint(slit, pal["ink"])
    cv.paint(line(SLIT_LEFT + 1, SLIT_BOTTOM + 1, SLIT_RIGHT - 1, SLIT_BOTTOM + 1), pal["shell"][2])
    cv.paint(line(SLIT_LEFT, SLIT_TOP, SLIT_RIGHT - 1, SLIT_TOP), pal["shell"][0])
    if lit:
        cv.paint(rect(SLIT_LEFT + 3, SLIT_TOP + 2, SLIT_RIGHT - 5, SLIT_TOP + 3), pal["eye"][0])
        cv.paint(rect(SLIT_LEFT + 4, SLIT_TOP + 2, SLIT_LEFT + 9, SLIT_TOP + 3), pal["eye"][1])


def sentinel(plated=False, damage=0):
    """damage 0 intact; 1 cracked; 2 burst with sparks; 3 burst, blackened and smoking."""
    pal = dict(PLATED_PALETTE if plated else RED_PALETTE)
    pal.update(WRECK_EXTRA)
    cv = Canvas()
    near_arm, far_arm = arm_pose(raised=damage == 0)
    draw_ring(cv, pal, power={0: 2, 1: 1, 2: 0, 3: 0}[damage])
    draw_nozzle(cv, pal)
    draw_arm(cv, pal, far_arm, near=False, plated=plated)
    egg = polygon(egg_polygon(12)) if plated else egg_mask()
    if plated:
        draw_plated_shell(cv, pal, egg)
    else:
        draw_smooth_shell(cv, pal, egg)
    cv.paint(edge(egg), pal["ink"])
    draw_eye_slit(cv, pal, lit=damage == 0)
    if damage >= 1:
        draw_cracks(cv, pal, egg)
    if damage >= 2:
        draw_burst(cv, pal, egg)
    draw_arm(cv, pal, near_arm, near=True, plated=plated)
    if damage == 3:
        blacken(cv, pal)
    if damage >= 2:
        draw_smoke(cv, pal, big=damage == 3)
    outline_silhouette(cv, pal["ink"], keep=(pal["glow"][1], pal["glow"][2]) if damage == 0 else ())
    if damage == 1:
        draw_sparks(cv, pal, small=True)
    if damage == 2:
        draw_flames(cv, pal)
        draw_sparks(cv, pal, small=False)
    return cv


IMPACT = (36, 31)
SOOT = [(14, 12, 12), (34, 30, 30), (56, 50, 48), (84, 76, 72)]


def blacken(cv, pal):
    """The burnt-out wreck: everything drawn so far turns to soot by its
    lightness, keeping the shapes; a few embers still glow in the cracks
    round the impact."""
    for y in range(cv.h):
        for x in range(cv.w):
            c = cv.px[y][x]
            if c is None:
                continue
            light = (c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000
            tone = 0 if light < 50 else 1 if light < 110 else 2 if light < 175 else 3
            cv.px[y][x] = SOOT[tone]
    ix, iy = IMPACT
    for x, y in polyline([(ix, iy), (42, 36), (47, 35)]) | polyline([(ix, iy), (31, 38), (33, 44)]):
        if cv.get(x, y) is not None and (x + y) % 3 == 0:
            cv.put(x, y, pal["fire"][0])


def draw_cracks(cv, pal, egg):
    ix, iy = IMPACT
    paths = [
        [(ix, iy), (40, 24), (39, 19), (45, 14), (47, 9)],
        [(ix, iy), (31, 38), (33, 44), (28, 50)],
        [(ix, iy), (42, 36), (47, 35), (52, 41), (58, 44)],
        [(ix, iy), (38, 40), (41, 47), (40, 53)],
        [(ix, iy), (30, 27), (27, 22)],
    ]
    for path in paths:
        for x, y in polyline(path):
            if (x, y) in egg:
                cv.put(x, y, pal["ink"])
                if (x + 1, y + 1) in egg and cv.get(x + 1, y + 1) in pal["shell"]:
                    cv.put(x + 1, y + 1, pal["shell"][0])
                if (x - 1, y) in egg and cv.get(x - 1, y) in pal["shell"][:2]:
                    cv.put(x - 1, y, pal["shell"][2])
    cv.paint(rect(ix - 1, iy - 1, ix + 1, iy + 1), pal["ink"])


BURST_CENTRE = (37, 34)


def _wobble(angle, base, seed):
    """A radius that wanders with the angle, for ragged but clean-edged blotches."""
    return base + 3.5 * math.sin(3 * angle + seed) + 2.0 * math.sin(7 * angle + 2 * seed)


def burst_hole():
    cx, cy = BURST_CENTRE
    pts = []
    spikes = [12, 6, 13, 7, 11, 6, 14, 7, 10, 6, 12, 7]
    for i, r in enumerate(spikes):
        a = 2 * math.pi * i / len(spikes) + 0.2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts), pts


def draw_burst(cv, pal, egg):
    cx, cy = BURST_CENTRE
    hole, points = burst_hole()
    hole &= egg
    # scorching spreads round the hole
    for x, y in egg:
        if cv.get(x, y) == pal["ink"]:
            continue
        a = math.atan2(y - cy, x - cx)
        d = math.hypot(x - cx, y - cy)
        if d < _wobble(a, 21, 1.0):
            lit = brightness(*egg_normal(x, y)) > 0.5 and d > 15
            cv.put(x, y, pal["char"][1] if lit else pal["char"][0])
        elif d < _wobble(a, 26, 2.5) and cv.get(x, y) in pal["shell"][1:]:
            cv.put(x, y, pal["shell"][0])
    # petals of the shell torn outward at the points of the hole
    for i, (px, py) in enumerate(points[0::2]):
        ax, ay = px - cx, py - cy
        n = math.hypot(ax, ay)
        ux, uy = ax / n, ay / n
        tip = (px + ux * 6, py + uy * 6)
        base1 = (px - uy * 4 - ux * 4, py + ux * 4 - uy * 4)
        base2 = (px + uy * 4 - ux * 4, py - ux * 4 - uy * 4)
        petal = polygon([tip, base1, base2]) & egg
        cv.paint(petal, pal["shell"][2] if uy < 0.3 else pal["shell"][1])
        cv.paint(edge(petal), pal["ink"])
    # the torn edge catches the light all round the hole
    lip = {(x + dx, y + dy) for x, y in hole for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))} - hole
    for x, y in lip & egg:
        cv.put(x, y, pal["shell"][2] if (x - cx) + (y - cy) > 0 else pal["shell"][1])
    cv.paint(hole, pal["ink"])
    inner = hole - edge(hole)
    # the works inside: a bent rod, a torn cable and a gear stub
    for x, y in line(29, 31, 45, 38) & inner:
        cv.put(x, y, pal["metal"][2])
    for x, y in line(29, 32, 45, 39) & inner:
        cv.put(x, y, pal["metal"][0])
    for x, y in polyline([(36, 25), (38, 30), (35, 35), (37, 42)]) & inner:
        cv.put(x, y, pal["trim"][1])
    for x, y in ellipse(42, 29, 2.5, 2.5) & inner:
        cv.put(x, y, pal["trim"][2] if (x + y) % 2 else pal["trim"][0])


def draw_sparks(cv, pal, small):
    ix, iy = IMPACT if small else BURST_CENTRE
    white, yellow, orange = pal["fire"][2], pal["fire"][1], pal["fire"][0]
    if small:
        dots = [((-3, -4), white), ((-5, -1), yellow), ((-4, 3), yellow), ((2, -5), white), ((-7, -5), yellow)]
        for (dx, dy), c in dots:
            cv.put(ix + dx, iy + dy, c)
        return
    rays = [((-1, -1), 12, 17), ((-1, 0), 14, 19), ((-1, 1), 12, 16), ((0, -1), 15, 20), ((1, -1), 12, 16),
            ((-2, -1), 8, 11), ((-2, 1), 8, 10)]
    for (dx, dy), start, stop in rays:
        for k in range(start, stop):
            x, y = ix + dx * k, iy + dy * k
            cv.put(x, y, white if k < start + 2 else yellow)
    for dx, dy in [(-20, -12), (-22, 4), (-16, 14), (5, -23), (-8, -22), (16, -15), (-25, -6), (-12, -26)]:
        cv.put(ix + dx, iy + dy, yellow)
        cv.put(ix + dx + 1, iy + dy + 1, orange)


def draw_flames(cv, pal):
    cx, cy = BURST_CENTRE
    tongue = polygon([(cx - 8, cy + 5), (cx - 7, cy - 4), (cx - 4, cy - 1), (cx - 3, cy - 12), (cx + 1, cy - 3),
                      (cx + 3, cy - 16), (cx + 5, cy - 5), (cx + 7, cy - 8), (cx + 8, cy + 5)])
    core = polygon([(cx - 5, cy + 4), (cx - 2, cy - 5), (cx, cy - 1), (cx + 3, cy - 9), (cx + 5, cy + 4)])
    flat(cv, tongue, pal["fire"][0], pal["ink"])
    flat(cv, core, pal["fire"][1])
    cv.paint(rect(cx - 1, cy - 1, cx + 1, cy + 3), pal["fire"][2])


def draw_smoke(cv, pal, big):
    """A billowing column of smoke leaning away up and to the left."""
    cx, cy = BURST_CENTRE
    if big:
        puffs = [(cx + 1, cy - 10, 5.5), (cx - 5, cy - 17, 6.5), (cx + 3, cy - 21, 5.0), (cx - 10, cy - 25, 6.0),
                 (cx - 2, cy - 28, 5.0), (cx - 17, cy - 29, 5.0)]
    else:
        puffs = [(cx + 2, cy - 14, 4.0), (cx - 3, cy - 20, 4.5), (cx - 9, cy - 26, 3.5)]
    dark, mid, light = pal["metal"]
    cloud = set()
    for px, py, r in puffs:
        cloud |= ellipse(px, py, r, r * 0.9)
    cv.paint(cloud, mid)
    # each puff shows a lit cap on its upper left where no later (higher) puff covers it
    for k, (px, py, r) in enumerate(puffs):
        later = set()
        for qx, qy, q in puffs[k + 1:]:
            later |= ellipse(qx, qy, q, q * 0.9)
        for x, y in ellipse(px, py, r, r * 0.9) - later:
            if brightness((x - px) / r, (y - py) / r) > 0.72:
                cv.put(x, y, light)
    cv.paint({(x, y) for x, y in cloud if (x + 1, y + 1) not in cloud}, dark)
    cv.paint(edge(cloud), dark)
    if big:
        for dx, dy in [(-3, 2), (2, 1), (0, 4), (4, 3), (-5, -2)]:
            cv.put(cx + dx, cy + dy, pal["fire"][0])


# ---------------------------------------------------------------- the squat soldier
#
# A stocky trooper in a round olive carapace, a domed helmet with a tinted visor, short legs and a stubby
# blaster held across the chest. Faces left. Walk1 / Stand / Walk2 / Stand make its waddle: the walking
# frames spread the legs and drop the body three pixels.

GAX_PALETTE = {
    "ink": (24, 30, 16),
    "olive": [(62, 78, 34), (102, 122, 54), (148, 168, 82), (204, 216, 142)],
    "visor": [(16, 34, 54), (36, 92, 124), (156, 224, 240)],
    "gun": [(52, 52, 60), (98, 98, 110), (164, 164, 178)],
    "hide": [(60, 42, 26), (104, 78, 48)],
    "lamp": (246, 146, 38),
}

# (near ankle x, far ankle x, body drop) for each frame
# Near ankle, far ankle, body drop, and which foot rolls: the visitor holds a
# stride frame for four advances of 1 px and the standing frame for two of
# 4 px, 12 px a half cycle, so the planted foot stays put when the front
# ankle is 4 px left of the standing ankles and the back one 12 px behind it.
# The front foot strikes with its heel, toe raised; the back foot pushes off
# with its toe, heel raised; the body dips at the stride and its arms swing.
GAX_STRIDES = {"walk1": (46, 58, 3), "stand": (50, 51, 0), "walk2": (58, 46, 3)}
# Upper body per frame: lean (px, negative forward), helmet nod, blaster swing.
GAX_SWAY = {"walk1": (-3, 1, -3), "stand": (0, 0, 0), "walk2": (-2, 2, 2)}


def gax_leg(cv, pal, hip, ankle_x, near, roll=0):
    """roll > 0 raises the toe (heel strike), < 0 the heel (push-off)."""
    olive = pal["olive"][:3] if near else [pal["ink"], pal["olive"][0], pal["olive"][1]]
    hide = pal["hide"] if near else [pal["ink"], pal["hide"][0]]
    hx, hy = hip
    ankle = (ankle_x, 111)
    knee = ((hx + ankle_x) / 2 - 2, (hy + 111) / 2 + 1)
    tube(cv, hx, hy, knee[0], knee[1], 5.5, olive, pal["ink"])
    tube(cv, knee[0], knee[1], ankle[0], ankle[1], 5.0, olive, pal["ink"])
    ball(cv, knee[0], knee[1], 4.0, 4.0, [olive[0], olive[1], olive[2]], pal["ink"])
    ax = ankle_x
    toe_up, heel_up = max(0, roll), max(0, -roll)
    boot = polygon([(ax - 10, 119.5 - toe_up), (ax - 10, 116 - toe_up), (ax - 7, 112 - toe_up), (ax - 4, 109),
                    (ax + 5, 109 - heel_up), (ax + 6, 113 - heel_up), (ax + 6, 119.5 - heel_up)])
    shade(cv, boot, lambda x, y: ((x - ax + 1) / 9.0, (y - 113) / 7.0), hide + [hide[-1]], pal["ink"],
          cuts=(0.3, 0.9))
    cv.paint(line(ax - 9, 118 - toe_up, ax + 5, 118 - heel_up), pal["ink"])
    cv.paint(line(ax - 8, 117 - toe_up, ax + 4, 117 - heel_up), hide[0])


def gax_carapace(cv, pal, dy):
    cx, cy, rx, ry = 50.0, 74.0 + dy, 26.0, 25.0
    shell = ellipse(cx, cy, rx, ry)
    shade(cv, shell, lambda x, y: ((x - cx) / rx, (y - cy) / ry), pal["olive"], pal["ink"])
    # overlapping bands of the carapace, bowed the way a round body's hoops look from the side
    for k, base in enumerate((60, 71, 83)):
        for x in range(round(cx - rx), round(cx + rx) + 1):
            u = (x - cx) / rx
            if abs(u) >= 1:
                continue
            y = round(base + dy + 4 * math.sqrt(1 - u * u))
            if (x, y) in shell and (x, y) not in edge(shell):
                cv.put(x, y, pal["ink"] if k else pal["olive"][0])
                if (x, y + 1) in shell and (x, y + 1) not in edge(shell):
                    lit = brightness((x - cx) / rx, (y + 1 - cy) / ry)
                    cv.put(x, y + 1, pal["olive"][3] if lit > 0.8 else pal["olive"][2] if lit > 0.35 else pal["olive"][1])
    return shell


def gax_backpack(cv, pal, dy):
    pack = polygon([(70, 54 + dy), (80, 52 + dy), (85, 58 + dy), (85, 82 + dy), (78, 88 + dy), (70, 86 + dy)])
    shade(cv, pack, lambda x, y: ((x - 76) / 10.0, (y - 68 - dy) / 20.0), pal["olive"][:3], pal["ink"])
    tube(cv, 81, 52 + dy, 84, 38 + dy, 1.0, [pal["gun"][0], pal["gun"][2]], pal["ink"], cuts=(0.3,))
    cv.put(84, 37 + dy, pal["lamp"])
    cv.put(84, 36 + dy, pal["lamp"])


def gax_helmet(cv, pal, dy):
    cx, cy, rx, ry = 47.0, 41.0 + dy, 17.0, 16.0
    dome = ellipse(cx, cy, rx, ry)
    shade(cv, dome, lambda x, y: ((x - cx) / rx, (y - cy) / ry), pal["olive"], pal["ink"])
    # the visor wraps round the front (left) of the helmet
    visor = polygon([(29, 36 + dy), (50, 34 + dy), (54, 37 + dy), (53, 46 + dy), (46, 49 + dy), (30, 48 + dy)]) & dome
    shade(cv, visor, lambda x, y: ((x - 40) / 14.0, (y - 41 - dy) / 9.0), pal["visor"][:2], pal["ink"], cuts=(0.55,))
    for x, y in line(34, 39 + dy, 38, 37 + dy) | line(33, 42 + dy, 40, 38 + dy):
        if (x, y) in visor and (x, y) not in edge(visor):
            cv.put(x, y, pal["visor"][2])
    # brow ridge over the visor and a vent on the cheek
    for x, y in line(30, 34 + dy, 50, 32 + dy):
        if (x, y) in dome:
            cv.put(x, y, pal["olive"][3] if x < 42 else pal["olive"][2])
    cv.paint(rect(55, 44 + dy, 58, 44 + dy) | rect(55, 46 + dy, 58, 46 + dy), pal["olive"][0])
    # a raised ridge over the crown, front to back
    for x in range(38, 62):
        y = round(cy - ry * math.sqrt(max(0.0, 1 - ((x - cx - 2) / (rx + 1)) ** 2)) + 3)
        if (x, y) in dome and (x, y) not in edge(dome) and y < 34 + dy:
            cv.put(x, y, pal["olive"][3] if x < 50 else pal["olive"][2])
            cv.put(x, y + 1, pal["olive"][0])
    # the breather under the visor
    breather = rect(33, 48 + dy, 40, 52 + dy) & dome
    bevel(cv, breather, pal["gun"][0], pal["gun"][1], pal["gun"][2], pal["ink"])
    cv.paint({(35, 50 + dy), (37, 50 + dy)}, pal["ink"])
    return dome


def gax_blaster(cv, pal, dy):
    """A short heavy blaster carried across the chest, muzzle forward and a little up."""
    tilt = -0.16
    def at(x, y):
        return (x, y + dy + tilt * (x - 48))
    body = polygon([at(30, 65), at(62, 65), at(66, 69), at(66, 78), at(30, 78)])
    stock = polygon([at(62, 68), at(74, 70), at(74, 80), at(64, 80)])
    barrel = polygon([at(13, 67), at(31, 67), at(31, 74), at(13, 74)])
    shroud = polygon([at(19, 66), at(26, 66), at(26, 75), at(19, 75)])
    sight = polygon([at(40, 61), at(50, 61), at(50, 65), at(40, 65)])
    for part in (stock, body, barrel, sight):
        bevel(cv, part, pal["gun"][0], pal["gun"][1], pal["gun"][2], pal["ink"])
    bevel(cv, shroud, pal["olive"][0], pal["olive"][1], pal["olive"][2], pal["ink"])
    mx, my = at(12, 70.5)
    cv.paint(rect(round(mx) - 1, round(my) - 1, round(mx), round(my) + 1), pal["lamp"])
    # a row of charge lights on the side
    for i in range(4):
        x, y = at(36 + 4 * i, 72)
        cv.put(round(x), round(y), pal["lamp"] if i < 3 else pal["gun"][0])


def gax_trooper(frame):
    pal = GAX_PALETTE
    near_x, far_x, dy = GAX_STRIDES[frame]
    roll = 3 if frame != "stand" else 0
    cv = Canvas()
    gax_leg(cv, pal, (55, 94 + dy), far_x, near=False, roll=roll if far_x < near_x else -roll)
    gax_leg(cv, pal, (46, 95 + dy), near_x, near=True, roll=roll if near_x < far_x else -roll)
    # The body leans into the stride, the helmet nods and the blaster swings
    # with the arms; the legs below stay where the feet are planted.
    lean, nod, swing = GAX_SWAY[frame]
    upper = Canvas()
    gax_backpack(upper, pal, dy)
    gax_carapace(upper, pal, dy)
    gax_helmet(upper, pal, dy + nod)
    gy = dy + swing
    gax_blaster(upper, pal, gy)
    # the near arm: shoulder guard, upper arm, fist on the grip; the far fist holds the barrel shroud
    tube(upper, 60, 62 + dy, 56, 74 + gy, 4.5, pal["olive"][:3], pal["ink"])
    ball(upper, 62, 58 + dy, 10.0, 7.5, pal["olive"], pal["ink"])
    ball(upper, 55, 76 + gy, 4.5, 4.0, pal["hide"] + [pal["olive"][2]], pal["ink"], cuts=(0.3, 0.9))
    ball(upper, 24, 74 + gy + 0.16 * 24, 4.0, 3.8, pal["hide"] + [pal["olive"][2]], pal["ink"], cuts=(0.3, 0.9))
    cv.blit(upper, lean, 0)
    outline_silhouette(cv, pal["ink"], keep=(pal["lamp"],))
    return cv


# ---------------------------------------------------------------- the companion, a robot greyhound
#
# Copper and white enamel, long thin legs, round amber lamp eyes, a small emitter low on the chest.
# Drawn facing right in its own frame; the left-facing picture is the same drawing lit from the other
# side and flipped, so the light stays on the upper left. The facing-right picture fires from (95, 79).

TOBO_PALETTE = {
    "ink": (46, 22, 16),
    "copper": [(120, 54, 30), (184, 96, 52), (236, 150, 92)],
    "enamel": [(156, 166, 188), (220, 224, 234), (255, 255, 255)],
    "amber": [(178, 92, 8), (255, 178, 40), (255, 240, 170)],
    "metal": [(64, 64, 78), (128, 128, 144)],
    "lens": (232, 44, 36),
}
EMITTER = (95, 79)


def dog_leg(cv, pal, joints, near):
    """A leg as a chain of joints: thin metal shins with ball joints and a small copper paw."""
    copper = pal["copper"] if near else [pal["ink"], pal["copper"][0], pal["copper"][1]]
    metal = [pal["metal"][0], pal["metal"][1], pal["enamel"][1]] if near else [pal["ink"], pal["metal"][0], pal["metal"][1]]
    for (px, py), (qx, qy) in zip(joints, joints[1:]):
        tube(cv, px, py, qx, qy, 1.6, metal, pal["ink"])
    for jx, jy in joints[:-1]:
        ball(cv, jx, jy, 2.2, 2.2, metal, pal["ink"])
    fx = joints[-1][0]
    paw = polygon([(fx - 2, 119.5), (fx - 2, 116), (fx, 114), (fx + 3, 114), (fx + 5, 117), (fx + 5, 119.5)])
    shade(cv, paw, lambda x, y: ((x - fx - 1) / 5.0, (y - 117) / 4.0), copper, pal["ink"])


def dog_upper_leg(cv, pal, outline_pts, near):
    """The muscular copper top of a leg: a thigh or a shoulder."""
    copper = pal["copper"] if near else [pal["ink"], pal["copper"][0], pal["copper"][1]]
    part = polygon(outline_pts)
    xs = [p[0] for p in outline_pts]
    ys = [p[1] for p in outline_pts]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    rx, ry = (max(xs) - min(xs)) / 2 + 1, (max(ys) - min(ys)) / 2 + 1
    shade(cv, part, lambda x, y: ((x - cx) / rx, (y - cy) / ry), copper, pal["ink"])
    return part


def dog_torso(cv, pal):
    body = polygon([(86, 57), (76, 57), (64, 55), (52, 53), (40, 53), (28, 55), (19, 58), (14, 64), (14, 71),
                    (19, 76), (30, 75), (42, 69), (52, 73), (62, 82), (72, 88), (86, 89), (93, 85), (96, 77),
                    (95, 67), (92, 60)])
    cols = {}
    for x, y in body:
        lo, hi = cols.get(x, (y, y))
        cols[x] = (min(lo, y), max(hi, y))

    def normal(x, y):
        top, bottom = cols[x]
        ny = 2.0 * (y - top) / max(1, bottom - top) - 1.0
        nx = max(-1.0, min(1.0, (x - 55) / 42.0)) ** 3
        return nx, ny * 0.95
    shade(cv, body, normal, pal["copper"], pal["ink"])
    # copper above, white enamel below: the line runs from the throat along the ribs to the tuck
    belly = {(x, y) for x, y in body if x > 50 and y > cols[x][0] + 0.5 * (cols[x][1] - cols[x][0]) + (92 - x) * 0.08}
    belly -= edge(body)
    shade(cv, belly, normal, pal["enamel"], None, cuts=(-0.1, 0.55))
    cv.paint({(x, y) for x, y in belly if (x, y - 1) not in belly and (x, y - 1) in body}, pal["copper"][0])
    # plate seams at the shoulder and the loin, rivets along the back
    cv.paint(polyline([(80, 58), (77, 66), (78, 74)]) & body - edge(body) - belly, pal["copper"][0])
    cv.paint(line(40, 57, 38, 70) & body - edge(body), pal["copper"][0])
    for x in (28, 48, 64):
        y = cols[x][0] + 2
        cv.put(x, y, pal["copper"][2])
        cv.put(x + 1, y + 1, pal["copper"][0])
    return body


def dog_head(cv, pal, body):
    neck = polygon([(76, 62), (76, 55), (78, 48), (81, 42), (88, 41), (92, 48), (94, 55), (96, 63)])
    shade(cv, neck, lambda x, y: ((x - 85) / 11.0, (y - 52) / 25.0), pal["copper"], None)
    cv.paint(edge(neck | body) & neck, pal["ink"])
    throat = {(x, y) for x, y in neck if x >= 87 + (y - 46) * 0.3 and y > 46} - edge(neck | body)
    shade(cv, throat, lambda x, y: (0.4, -0.2), pal["enamel"], None)
    cv.paint(polyline([(81, 49), (80, 54), (80, 59)]) & neck - edge(neck), pal["copper"][0])
    ear = polygon([(80, 37), (72, 34), (65, 35.5), (69, 39), (78, 42)])
    shade(cv, ear, lambda x, y: ((x - 73) / 6.0, (y - 36) / 5.0), pal["copper"], pal["ink"])
    skull = ellipse(81, 41, 7, 5.5)
    snout = polygon([(82, 35.5), (91, 38), (99.5, 41.5), (99.5, 44.5), (95, 46.5), (80, 46.5)])
    head = skull | snout
    shade(cv, head, lambda x, y: ((x - 85) / 14.0, (y - 41) / 7.0), pal["copper"], pal["ink"])
    jaw = {(x, y) for x, y in head if x > 81 and y >= 43 + (90 - x) * 0.12} - edge(head)
    shade(cv, jaw, lambda x, y: ((x - 92) / 8.0, 0.2), pal["enamel"], None)
    cv.paint({(99, 42), (99, 43)}, pal["ink"])
    return head


def dog_eye(cv, pal, ex, ey):
    lamp = ellipse(ex, ey, 2.0, 2.0)
    cv.paint(edge(ellipse(ex, ey, 3.0, 3.0)), pal["ink"])
    shade(cv, lamp, lambda x, y: ((x - ex) / 2.5, (y - ey) / 2.5), pal["amber"], None, cuts=(-0.2, 0.6))
    s = -1 if light_from_left() else 1
    cv.put(ex + s, ey - 1, pal["amber"][2])
    cv.put(ex, ey - 1, pal["amber"][2])


def dog_emitter(cv, pal):
    ex, ey = EMITTER
    ball(cv, ex - 2, ey, 3.0, 3.0, [pal["metal"][0], pal["metal"][1], pal["enamel"][1]], pal["ink"])
    cv.paint({(ex - 1, ey - 1), (ex, ey - 1), (ex - 1, ey), (ex, ey), (ex - 1, ey + 1), (ex, ey + 1)}, pal["lens"])
    cv.put(ex, ey, pal["amber"][2])


def robot_greyhound(facing_right):
    pal = TOBO_PALETTE
    cv = Canvas()
    set_light_side(from_left=facing_right)
    try:
        dog_leg(cv, pal, [(44, 84), (34, 101), (36, 116)], near=False)
        dog_upper_leg(cv, pal, [(28, 60), (40, 62), (46, 74), (45, 84), (40, 86), (30, 76)], near=False)
        dog_leg(cv, pal, [(76, 92), (77, 106), (77, 116)], near=False)
        tail = [(16, 63), (8, 72), (6, 86), (10, 97)]
        for (ax, ay), (bx, by) in zip(tail, tail[1:]):
            tube(cv, ax, ay, bx, by, 1.5, pal["copper"], pal["ink"])
        ball(cv, 10, 98, 2.0, 2.0, pal["enamel"], pal["ink"])
        body = dog_torso(cv, pal)
        dog_head(cv, pal, body)
        dog_leg(cv, pal, [(37, 84), (25, 101), (28, 116)], near=True)
        dog_upper_leg(cv, pal, [(18, 60), (32, 61), (39, 72), (38, 84), (33, 86), (22, 76)], near=True)
        dog_leg(cv, pal, [(84, 93), (86, 106), (87, 116)], near=True)
        shoulder = ellipse(83, 79, 5.5, 11) | capsule(84, 86, 84, 93, 3.2)
        shade(cv, shoulder, lambda x, y: ((x - 83) / 6.0, (y - 82) / 14.0), pal["copper"], pal["ink"])
        dog_emitter(cv, pal)
        dog_eye(cv, pal, 83, 40)
        outline_silhouette(cv, pal["ink"], keep=(pal["lens"],))
    finally:
        set_light_side(from_left=True)
    return cv if facing_right else flipped(cv)


# ---------------------------------------------------------------- the "random hero" portrait
#
# A dark bust with a question mark, cut like the two travellers' portraits: head and shoulders filling
# a flat, soft panel of its own colour.

PORTRAIT_PALETTE = {
    "panel": (180, 176, 202),
    "figure": [(42, 46, 68), (70, 76, 104), (104, 112, 144)],
    "mark": [(150, 96, 14), (255, 208, 60), (255, 246, 190)],
}

QUESTION_MARK = [
    "..######..",
    ".########.",
    "###....###",
    "##......##",
    "........##",
    ".......###",
    ".....####.",
    "....####..",
    "....###...",
    "....##....",
    "..........",
    "....##....",
    "....##....",
]


def random_portrait():
    pal = PORTRAIT_PALETTE
    cv = Canvas(36, 36, fill=pal["panel"])
    head = ellipse(18, 13, 9.5, 11)
    bust = head | rect(13, 22, 23, 28) | ellipse(18, 40, 22, 12)
    bust &= rect(0, 0, 35, 35)
    cv.paint(bust, pal["figure"][0])
    # light from the upper left rims the head and shoulders
    for x, y in bust:
        if (x - 1, y) not in bust or (x, y - 1) not in bust:
            cv.put(x, y, pal["figure"][2] if x < 20 else pal["figure"][1])
    for x, y in bust:
        if (x + 1, y) not in bust and x < 35 and (x, y) in head:
            cv.put(x, y, pal["figure"][1])
    cv.paint(line(5, 34, 11, 30) | line(31, 34, 25, 30), pal["figure"][1])
    x0, y0 = 13, 6
    glyph = {(x0 + i, y0 + j) for j, row in enumerate(QUESTION_MARK) for i, ch in enumerate(row) if ch == "#"}
    cv.paint({(x + 1, y + 1) for x, y in glyph} - glyph, pal["mark"][0])
    cv.paint(glyph, pal["mark"][1])
    cv.paint({(x0 + 2, y0), (x0 + 3, y0), (x0 + 1, y0 + 1), (x0, y0 + 2), (x0, y0 + 3), (x0 + 4, y0 + 11)},
             pal["mark"][2])
    return cv


def pictures():
    out = {}
    out["RENVORRIK"] = picture(sentinel(), 4, "none", True)
    out["IMPVORRIK"] = picture(sentinel(plated=True), 4, "none", True)
    for stage in (1, 2, 3):
        out["RVORRIKD%d" % stage] = picture(sentinel(damage=stage), 4, "rle4", True)
    out["GAXWALK1"] = picture(gax_trooper("walk1"), 4, "none", True)
    out["GAXSTAND"] = picture(gax_trooper("stand"), 4, "none", True)
    out["GAXWALK2"] = picture(gax_trooper("walk2"), 4, "none", True)
    out["TOBOLEFT"] = picture(robot_greyhound(facing_right=True), 4, "none", False)
    out["TOBORIGHT"] = picture(robot_greyhound(facing_right=False), 4, "none", False)
    out["HEADR"] = picture(random_portrait(), 4, "rle4", False)
    return out
