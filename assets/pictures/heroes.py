"""The two travellers, "Fourth" and "Eighth": walking, reaching, peeping,
blinking and their portraits.

Each figure is built from parts (head, torso, arms, legs, shoes) placed by a
pose, then finished with hand-placed pixels. A part is a set of pixels painted
in one material: an outline one shade darker than the fill on its rim, a
highlight along the edges that face the light (upper left) and a shadow band
along the lower right edges. Mirrored figures are built mirrored and then lit,
so the light still comes from the upper left.
"""
import importlib.util
import math
import os

_kit_source = importlib.util.spec_from_file_location(
    "zendrik_pixelkit", os.path.join(os.path.dirname(os.path.abspath(__file__)), "_pixelkit.py"))
kit = importlib.util.module_from_spec(_kit_source)
_kit_source.loader.exec_module(kit)

CELL_W, CELL_H = 100, 120
PEEP_W, PEEP_H = 62, 99
HEAD_SIZE = 36
BLINK_W, BLINK_H = 13, 8

HI, BASE, SHADE, LINE = 0, 1, 2, 3


# ---------------------------------------------------------------- shapes

polygon, ellipse = kit.polygon, kit.ellipse


def limb(p0, p1, w0, w1):
    """A tapered bar from p0 (width w0) to p1 (width w1) with round ends."""
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    out = set()
    r = max(w0, w1) / 2 + 1
    for y in range(int(min(y0, y1) - r) - 1, int(max(y0, y1) + r) + 2):
        for x in range(int(min(x0, x1) - r) - 1, int(max(x0, x1) + r) + 2):
            px, py = x + 0.5, y + 0.5
            t = ((px - x0) * dx + (py - y0) * dy) / length2
            t = min(1.0, max(0.0, t))
            qx, qy = x0 + t * dx - px, y0 + t * dy - py
            half = (w0 + (w1 - w0) * t) / 2
            if qx * qx + qy * qy <= half * half:
                out.add((x, y))
    return out


def rect(x0, y0, x1, y1):
    """Pixels of the inclusive rectangle."""
    return {(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}


# ---------------------------------------------------------------- canvas

class Canvas:
    """A grid of (material, tone) entries; None is transparent.

    With mirror set, every x given to it is reflected about the canvas's
    vertical centre line before anything is drawn.
    """

    def __init__(self, w, h, mirror=False):
        self.w, self.h, self.mirror = w, h, mirror
        self.px = [[None] * w for _ in range(h)]

    def mx(self, x):
        return self.w - 1 - x if self.mirror else x

    def flip(self, mask):
        if not self.mirror:
            return set(mask)
        return {(self.w - 1 - x, y) for x, y in mask}

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return None

    def put(self, x, y, value):
        """Set one pixel given in unmirrored coordinates."""
        x = self.mx(x)
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = value

    def paint(self, mask, mat, shade=2, light=1, bottom=1, outline=True, dim=0):
        """Fill a part with its material, lit from the upper left.

        shade: width of the shadow band along right-facing edges; bottom: the
        same along downward-facing edges; light: width of the highlight along
        left and top edges; dim darkens the whole part by that many tones
        (for limbs on the far side of the body)."""
        m = self.flip(mask)

        def run(x, y, dx, dy):
            k = 1
            while (x + dx * k, y + dy * k) in m and k < 9:
                k += 1
            return k

        for x, y in m:
            if not (0 <= x < self.w and 0 <= y < self.h):
                continue
            if outline and any(n not in m for n in
                               ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1))):
                self.px[y][x] = (mat, LINE)
                continue
            right, down = run(x, y, 1, 0), run(x, y, 0, 1)
            left, up = run(x, y, -1, 0), run(x, y, 0, -1)
            edge = 1 if outline else 0
            lit = light and (left <= edge + light or up <= edge + light
                             or (x - 1 - edge, y - 1 - edge) not in m)
            dark = right <= edge + shade or down <= edge + bottom
            tone = BASE
            if dark and not lit:
                tone = SHADE
            elif lit and not dark:
                tone = HI
            self.px[y][x] = (mat, min(SHADE, tone + dim))

    def fill(self, mask, mat, tone):
        """Paint pixels in one tone, no lighting."""
        for x, y in self.flip(mask):
            if 0 <= x < self.w and 0 <= y < self.h:
                self.px[y][x] = (mat, tone)

    def darken(self, mask, steps=1, only=None):
        """Push already painted pixels toward their material's shadow tone
        (cast shadows); outlines stay."""
        for x, y in self.flip(mask):
            v = self.get(x, y)
            if v and v[1] != LINE and (only is None or v[0] in only):
                self.px[y][x] = (v[0], min(SHADE, v[1] + steps))

    def stamp(self, x0, y0, rows, key):
        """Hand-placed pixels: one character per pixel, looked up in key
        (characters missing from key are left alone). A mirrored canvas
        mirrors the stamp too."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in key:
                    self.put(x0 + i, y0 + j, key[ch])

    def rgb(self, palette):
        """Rows of (r, g, b) or None through palette[material][tone]."""
        return [[None if v is None else palette[v[0]][v[1]] for v in row]
                for row in self.px]

    def lean(self, amount, top, bottom):
        """Shear right: row `bottom` stays, rows from `top` up move `amount`
        pixels, rows between in proportion (a body leaning sideways)."""
        for y in range(self.h):
            k = min(1.0, max(0.0, (bottom - y) / (bottom - top)))
            d = int(round(amount * k))
            if d:
                row = self.px[y]
                self.px[y] = [None] * d + row[:self.w - d]

    def crop(self, x0, y0, w, h):
        c = Canvas(w, h)
        c.px = [row[x0:x0 + w] for row in self.px[y0:y0 + h]]
        return c


def grid_mask(x0, y0, rows, chars=None):
    """Pixels of a character grid that are not '.' (or are in chars)."""
    out = set()
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if (ch in chars) if chars else ch != '.':
                out.add((x0 + i, y0 + j))
    return out


def foot_shape(shape, ankle, pitch, ground):
    """Place a shoe drawn with the ankle at (0, 0), toe toward +x.
    pitch > 0 lifts the toe (heel strike), < 0 the heel (push-off); a
    grounded shoe is moved down so its lowest pixel row is `ground`.
    Returns (shoe pixels, the ankle point actually used)."""
    c, s = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
    pts = [(x * c + y * s, -x * s + y * c) for x, y in shape]
    drop = 0
    if ground is not None:
        drop = ground + 0.99 - max(y for _, y in pts)
    ax, ay = ankle[0], (ankle[1] if ground is None else 0) + drop
    return polygon([(ax + x, ay + y) for x, y in pts]), (ax, ay)


def sole_of(shoe, depth):
    """The lowest `depth` pixels of every column of a shoe."""
    return {(x, y) for x, y in shoe
            if any((x, y + k) not in shoe for k in range(1, depth + 1))}


def along(p0, p1, t):
    """The point a fraction t of the way from p0 to p1 (t may exceed 1)."""
    return (p0[0] + (p1[0] - p0[0]) * t, p0[1] + (p1[1] - p0[1]) * t)


# ---------------------------------------------------------------- Fourth

DARK4 = (30, 22, 20)
WHITE4 = (252, 246, 226)
BROWN4 = (122, 72, 40)
BROWN4_DARK = (78, 46, 28)
MUSTARD4 = [(250, 214, 96), (224, 172, 46), (172, 122, 30), BROWN4]

FOURTH_PALETTE = {
    'skin': [(240, 190, 146), (212, 150, 104), (168, 104, 70), BROWN4],
    'jacket': MUSTARD4,
    'brass': MUSTARD4,
    'collar': [MUSTARD4[2], BROWN4, BROWN4_DARK, DARK4],
    'trousers': [(132, 138, 66), (98, 104, 46), (66, 72, 30), (40, 44, 22)],
    'boot': [MUSTARD4[2], BROWN4, BROWN4_DARK, DARK4],
    'sole': [BROWN4_DARK, DARK4, DARK4, DARK4],
    'beard': [BROWN4_DARK, (50, 34, 26), DARK4, DARK4],
    'eye': [WHITE4, WHITE4, DARK4, DARK4],
    'glass': [WHITE4, (132, 138, 66), (66, 72, 30), DARK4],
}

# Head of Fourth looking right, x 45..63, y 3..21. S is skin (lit by the
# part painter); the other letters are hand-placed details.
FOURTH_HEAD_X, FOURTH_HEAD_Y = 45, 3
FOURTH_HEAD = [
    ".....SSSSSSSS......",   # 3
    "...SSSSSSSSSSSS....",   # 4
    "..SSSSSSSGGGgGg....",   # 5
    ".SSSSSSSGwoogwgq...",   # 6
    "rrrrrrrrGooogooq...",   # 7
    "RRRRRRRRgoooqooq...",   # 8
    "SSSSSSSSSgqqSqqSS..",   # 9
    "SSSSSSSSSSSSSSSSSS.",   # 10
    "SSSSSLLSbbbbSSbbbS.",   # 11
    "SSSSLSELSeppSSeppS.",   # 12
    ".SSSLEESSSSSSSSSnSS",   # 13
    ".SSSLSEBSSSSSSSSSnS",   # 14
    ".SSSSLBBSSSSSSSSnn.",   # 15
    "..BBBBBBSSSSSBBBBB.",   # 16
    "..BBBBBBBBBBBBmmmB.",   # 17
    "...BBBBBBBBBBBBBB..",   # 18
    "....BBBBBBBBBBBBB..",   # 19
    ".......BBBBBBBBB...",   # 20
]
FOURTH_HEAD_KEY = {
    'b': ('beard', SHADE), 'e': ('eye', HI), 'p': ('eye', SHADE),
    'n': ('skin', SHADE), 'm': ('skin', LINE), 'L': ('skin', LINE),
    'E': ('skin', SHADE), 'G': ('brass', HI), 'g': ('brass', BASE),
    'q': ('brass', SHADE), 'o': ('glass', BASE), 'w': ('glass', HI),
    'r': ('boot', BASE), 'R': ('boot', SHADE),
}
FOURTH_BOOT = [(-5, -10), (4, -10), (5, -3), (8, -1), (11, 1), (12, 4), (12, 7),
               (-6, 7), (-6, 1), (-5, -3)]


def fourth_head(cv):
    x0, y0 = FOURTH_HEAD_X, FOURTH_HEAD_Y
    cv.paint(grid_mask(x0, y0, FOURTH_HEAD), 'skin', shade=2, light=1)
    cv.paint(grid_mask(x0, y0, FOURTH_HEAD, 'B'), 'beard', shade=1, light=1)
    cv.stamp(x0, y0, FOURTH_HEAD, FOURTH_HEAD_KEY)


def fourth_arm(cv, arm, dim=0, pocket=False):
    shoulder, elbow, wrist = arm
    sleeve = limb(shoulder, elbow, 13, 11) | limb(elbow, wrist, 11, 9)
    cv.paint(sleeve, 'jacket', shade=2, light=1, dim=dim)
    cuff = limb(along(elbow, wrist, 0.85), wrist, 9, 9)
    cv.paint(cuff, 'jacket', shade=1, light=0, dim=1)
    if pocket:
        # the pen pocket on the upper sleeve
        c = along(shoulder, elbow, 0.45)
        cv.paint(rect(int(c[0]) - 2, int(c[1]) - 2, int(c[0]) + 2, int(c[1]) + 3),
                 'jacket', shade=1, light=1, dim=dim)
    hand = limb(along(elbow, wrist, 1.08), along(elbow, wrist, 1.32), 7, 6)
    cv.paint(hand, 'skin', shade=1, light=1, dim=dim)


def fourth_leg(cv, leg, dim=0):
    hip, knee, ankle_x, pitch = leg
    boot, ankle = foot_shape(FOURTH_BOOT, (ankle_x, 0), pitch, CELL_H - 1)
    trousers = limb(hip, knee, 15, 13) | limb(knee, (ankle[0], ankle[1] - 6), 13, 11)
    cv.paint(trousers, 'trousers', shade=2, light=1, dim=dim)
    cv.paint(boot, 'boot', shade=2, light=1, dim=dim)
    cv.fill(sole_of(boot, 2), 'sole', BASE)


def fourth_torso(cv):
    """The flight jacket: square shoulders, a roomy body bloused over a
    narrower knitted waistband."""
    body = polygon([(37, 30), (41, 24), (59, 23), (65, 26), (68, 34), (68, 54),
                    (66, 61), (39, 61), (37, 56), (36, 40)])
    cv.paint(body, 'jacket', shade=3, light=1)
    band = polygon([(40, 59), (65, 59), (64, 66), (41, 66)])
    cv.paint(band, 'jacket', shade=2, light=0, dim=1)
    for x in range(43, 63, 3):            # ribs of the knit
        cv.put(x, 62, ('jacket', LINE))
        cv.put(x, 63, ('jacket', LINE))
    collar = polygon([(44, 22), (58, 21), (63, 25), (61, 30), (53, 26), (45, 27)])
    cv.paint(collar, 'collar', shade=1, light=1)
    # zip along the front edge, and patch pockets with flaps
    for y in range(30, 59):
        cv.put(63, y, ('jacket', SHADE))
    cv.paint(rect(52, 35, 61, 43), 'jacket', shade=1, light=1)
    cv.paint(rect(51, 33, 62, 36), 'jacket', shade=1, light=1, dim=1)
    cv.paint(rect(50, 46, 60, 56), 'jacket', shade=1, light=1)


def fourth_neck(cv):
    cv.paint(rect(50, 18, 57, 24), 'skin', shade=2, light=0, dim=1)


# Walking poses. The scenes hold a stride frame for three ticks moving the
# figure 1 px a tick and a feet-together frame for two ticks moving it 4 px,
# 11 px a half cycle. So that the planted foot stays put, the stride frame's
# front heel lands where the standing frame's heel will be once the figure
# has moved on, and its back toe pushes off where the standing frame's toe
# was: the ankles stand only a few pixels apart, and the lifted toe and heel
# make the stride.
FOURTH_POSES = {
    'STAND': dict(near_leg=((49, 63), (51, 90), 53, 0), far_leg=((56, 63), (55, 90), 53, 0),
                  near_arm=((46, 30), (45, 49), (47, 65)), far_arm=((59, 30), (61, 49), (62, 64))),
    'WALK1': dict(near_leg=((51, 63), (55, 89), 55, 14), far_leg=((54, 63), (51, 88), 49, -20),
                  near_arm=((46, 30), (42, 48), (39, 63)), far_arm=((59, 30), (63, 48), (68, 61))),
    'WALK2': dict(near_leg=((50, 63), (51, 88), 49, -20), far_leg=((55, 63), (57, 89), 55, 14),
                  near_arm=((46, 30), (50, 48), (55, 63)), far_arm=((58, 30), (53, 48), (49, 62))),
    'REACH': dict(near_leg=((49, 63), (51, 90), 53, 0), far_leg=((56, 63), (55, 90), 53, 0),
                  near_arm=((47, 30), (61, 40), (75, 47)), far_arm=((59, 30), (61, 49), (62, 64))),
}


def fourth_walker(pose_name, mirror=False):
    pose = FOURTH_POSES[pose_name]
    cv = Canvas(CELL_W, CELL_H, mirror)
    fourth_arm(cv, pose['far_arm'], dim=1)
    fourth_leg(cv, pose['far_leg'], dim=1)
    fourth_leg(cv, pose['near_leg'])
    fourth_neck(cv)
    fourth_torso(cv)
    fourth_head(cv)
    fourth_arm(cv, pose['near_arm'], pocket=True)
    return cv


# Fourth facing out of the door, x 24..42, y 6..24; looking left.
FOURTH_FACE_X, FOURTH_FACE_Y = 24, 6
FOURTH_FACE = [
    ".....SSSSSSSSS.....",   # 6
    "...SSSSSSSSSSSSS...",   # 7
    "..SSGGgSSSSSGGgSS..",   # 8
    "..SGwooqSSSGwooqS..",   # 9
    ".rrGoooqrrrGoooqrr.",   # 10
    ".RRgoooqRRRgoooqRR.",   # 11
    "..SSqqqSSSSSqqqSS..",   # 12
    ".SSSSSSSSSSSSSSSSS.",   # 13
    ".SSbbbbSSSSSbbbbSS.",   # 14
    "ESSSlllllSlllllSSSE",   # 15
    "ESSSpeeeeSpeeeeSSSE",   # 16
    "ESSSSSSSSSnSSSSSSSE",   # 17
    ".SSSSSSSSSnSSSSSSS.",   # 18
    "..BSSSSSSnnSSSSSB..",   # 19
    "..BBBBBBBBBBBBBBB..",   # 20
    "..BBBBBmmmmBBBBBB..",   # 21
    "...BBBBBBBBBBBBB...",   # 22
    "....BBBBBBBBBBB....",   # 23
    "......BBBBBBB......",   # 24
]
FOURTH_FACE_KEY = dict(FOURTH_HEAD_KEY, l=('skin', LINE))
DOOR_EDGE = 16    # peep pictures: columns left of this stay behind the door
PEEP_LEAN = 8     # how far the shoulders lean out past the hips


def clear_behind_door(cv, edge):
    """Hide what is behind the door edge, and the slivers only a pixel or two
    wide that the edge leaves of a figure almost gone behind it."""
    for row in cv.px:
        for x in range(min(edge, cv.w)):
            row[x] = None
        run = 0
        while edge + run < cv.w and row[edge + run] is not None:
            run += 1
        if run <= 2:
            for x in range(edge, edge + run):
                row[x] = None


def lean_at(y, top):
    """How far row y of a peeper is moved by its lean (see Canvas.lean)."""
    bottom = PEEP_H - 1
    return int(round(PEEP_LEAN * min(1.0, max(0.0, (bottom - y) / (bottom - top)))))


def fourth_peeper(shift, door=True):
    """Fourth leaning out past the door edge, moved `shift` pixels back
    (left) behind it; his hand stays on the edge until he lets go.
    The silhouette is drawn upright and sheared; the details are then
    placed on the leaning body so they keep their shapes."""
    cv = Canvas(PEEP_W, PEEP_H)
    dx = -shift - PEEP_LEAN
    top = 27
    up = lambda x, y: (x + dx, y)
    on = lambda x, y: (x + dx + lean_at(y, top), y)
    cv.paint(limb(up(10, 72), up(14, 98), 16, 14), 'trousers', shade=2, dim=1)
    cv.paint(limb(up(26, 72), up(28, 98), 16, 14), 'trousers', shade=2)
    body = polygon([up(x, y) for x, y in
                    [(6, 32), (14, 26), (42, 25), (49, 30), (50, 48), (46, 76),
                     (2, 76)]])
    cv.paint(body, 'jacket', shade=3, light=1)
    cv.paint({(x, y) for x, y in body if y >= 71}, 'jacket', shade=2, light=0, dim=1)
    cv.paint(rect(28 + dx, 20, 37 + dx, 29), 'skin', shade=2, light=0, dim=1)
    cv.lean(PEEP_LEAN, top, PEEP_H - 1)
    cv.paint(polygon([on(x, y) for x, y in
                      [(20, 27), (28, 24), (33, 31), (38, 24), (45, 27), (43, 32),
                       (33, 35), (22, 32)]]), 'collar', shade=1, light=1)
    for x, y in kit.line(*on(33, 35), *on(31, 70)):
        cv.put(x, y, ('jacket', SHADE))
    cv.paint(polygon([on(x, y) for x, y in [(36, 40), (44, 40), (44, 49), (36, 49)]]),
             'jacket', shade=1, light=1)
    cv.paint(polygon([on(x, y) for x, y in [(35, 38), (45, 38), (45, 42), (35, 42)]]),
             'jacket', shade=1, light=1, dim=1)
    cv.paint(polygon([on(x, y) for x, y in [(34, 56), (43, 56), (43, 66), (34, 66)]]),
             'jacket', shade=1, light=1)
    fourth_arm(cv, [on(45, 31), on(49, 50), on(46, 66)])
    x0, y0 = FOURTH_FACE_X - shift, FOURTH_FACE_Y
    cv.paint(grid_mask(x0, y0, FOURTH_FACE), 'skin', shade=2, light=1)
    cv.paint(grid_mask(x0, y0, FOURTH_FACE, 'B'), 'beard', shade=1, light=1)
    cv.stamp(x0, y0, FOURTH_FACE, FOURTH_FACE_KEY)
    if not door:
        return cv
    clear_behind_door(cv, DOOR_EDGE)
    if shift <= 20:
        # fingers curled round the door edge
        cv.stamp(12, 42, FOURTH_GRIP, FOURTH_GRIP_KEY)
    return cv


FOURTH_GRIP = [
    ".LLLL.",
    "LhsssL",
    "LLLLsL",
    "LhsssL",
    "LLLLsL",
    "LhsssL",
    ".LLLLL",
]
FOURTH_GRIP_KEY = {'L': ('skin', LINE), 'h': ('skin', HI), 's': ('skin', BASE)}


FOURTH_PEEP_SHIFTS = [0, 8, 20, None, None, None]


def blink_from(cv, x0, y0, eyes):
    """The closed-eye patch: the face around the eyes as the walking frames
    show it, each eye covered by its skin-coloured lid with the dark lash
    line along its lower edge, so the blink reads at a glance."""
    patch = cv.crop(x0, y0, BLINK_W, BLINK_H)
    for x, y in eyes:
        patch.px[y - y0][x - x0] = ('skin', HI)
        patch.px[y + 1 - y0][x - x0] = ('skin', LINE)
    return patch


# ---------------------------------------------------------------- Eighth

DARK8 = (24, 26, 44)
WHITE8 = (250, 250, 252)
GREY8 = [(170, 176, 190), (124, 128, 142), (82, 86, 100)]
RED8 = [(240, 84, 64), (190, 34, 38), (120, 20, 30)]
EIGHTH_PALETTE = {
    'skin': [(252, 214, 186), (232, 176, 140), (186, 122, 96), (130, 76, 64)],
    'coat': [(96, 150, 246), (42, 90, 210), (26, 56, 148), DARK8],
    'hair': [WHITE8, GREY8[0], GREY8[1], GREY8[2]],
    'trousers': GREY8 + [DARK8],
    'shoe': RED8 + [DARK8],
    'sole': [WHITE8, WHITE8, GREY8[0], GREY8[2]],
    'eye': [WHITE8, WHITE8, DARK8, DARK8],
}

# Head of Eighth looking right, x 40..59, y 3..18. S skin, H hair (both lit
# by the part painter); f the thin glasses frame.
EIGHTH_HEAD_X, EIGHTH_HEAD_Y = 38, 3
EIGHTH_HEAD = [
    ".......HHHHHHHH......",   # 3
    ".....HHHHHHHHHHHH....",   # 4
    "....HHHHHHHHHHHHHH...",   # 5
    "...HHHHHHHHHHHHHHSS..",   # 6
    "...HHHHHHHHHHHHSSSS..",   # 7
    "...HHHHHHHHHSSSSSSSS.",   # 8
    "...HHHHHHHSSbbbSSbbS.",   # 9
    "...HHHHHffffffffSfff.",   # 10
    "...HHHHLESSfSepffSepS",   # 11
    "...HHHHLESSSgggSSgggS",   # 12
    "....HHHLSSSSSSSSSSSn.",   # 13
    "....HHSSSSSSSSSSSSSS.",   # 14
    "....HHSSSSSSSSSSmmmS.",   # 15
    "....HHSSSSSSSSSSSSSS.",   # 16
    "........SSSSSSSSSS...",   # 17
    "..........SSSSSSS....",   # 18
]
EIGHTH_HEAD_KEY = {
    'b': ('hair', SHADE), 'e': ('eye', HI), 'p': ('eye', SHADE),
    'f': ('eye', LINE), 'g': ('hair', SHADE), 'w': ('eye', HI),
    'n': ('skin', SHADE), 'm': ('skin', SHADE),
    'L': ('skin', LINE), 'E': ('skin', SHADE),
}
EIGHTH_SHOE = [(-4, -4), (3, -4), (4, -1), (8, 0), (10, 2), (10, 4), (-5, 4), (-5, 0)]


def eighth_ponytail(cv):
    """Behind everything: the tail hangs from a tie at the nape."""
    tail = limb((41, 12), (38, 18), 5, 4) | limb((38, 18), (38, 26), 4, 3)
    cv.paint(tail, 'hair', shade=1, light=1)


def eighth_head(cv):
    x0, y0 = EIGHTH_HEAD_X, EIGHTH_HEAD_Y
    cv.paint(grid_mask(x0, y0, EIGHTH_HEAD, 'SLEbmnfepgw'), 'skin', shade=2, light=1)
    cv.paint(grid_mask(x0, y0, EIGHTH_HEAD, 'H'), 'hair', shade=2, light=1)
    # strands combed back toward the tie
    for x, y in ((45, 5), (46, 5), (47, 5), (48, 6), (49, 6), (44, 7), (45, 7),
                 (46, 7), (47, 8)):
        cv.put(x, y, ('hair', HI))
    cv.stamp(x0, y0, EIGHTH_HEAD, EIGHTH_HEAD_KEY)
    cv.fill(rect(40, 10, 41, 12), 'shoe', BASE)   # hair tie
    cv.put(40, 10, ('shoe', HI))
    cv.put(41, 12, ('shoe', SHADE))


def eighth_arm(cv, arm, dim=0):
    shoulder, elbow, wrist = arm
    sleeve = limb(shoulder, elbow, 10, 9) | limb(elbow, wrist, 9, 8)
    cv.paint(sleeve, 'coat', shade=2, light=1, dim=dim)
    hand = limb(along(elbow, wrist, 1.05), along(elbow, wrist, 1.3), 5, 5)
    cv.paint(hand, 'skin', shade=1, light=1, dim=dim)


def eighth_leg(cv, leg, dim=0):
    hip, knee, ankle_x, pitch = leg
    shoe, ankle = foot_shape(EIGHTH_SHOE, (ankle_x, 0), pitch, CELL_H - 1)
    trousers = limb(hip, knee, 11, 9) | limb(knee, (ankle[0], ankle[1] - 3), 9, 8)
    cv.paint(trousers, 'trousers', shade=2, light=1, dim=dim)
    cv.paint(shoe, 'shoe', shade=1, light=1, dim=dim)
    cv.fill(sole_of(shoe, 2), 'sole', BASE)
    cv.fill(sole_of(shoe, 1), 'sole', SHADE)
    # laces: two white stitches on the instep
    ax, ay = int(ankle[0]), int(ankle[1])
    for x, y in ((ax + 3, ay - 1), (ax + 5, ay)):
        if (x, y) in shoe and (x, y - 1) in shoe:
            cv.put(x, y, ('sole', HI))


def eighth_torso(cv, hem):
    """The short raincoat; its skirt opens as far as the stride needs."""
    back, front = hem
    coat = polygon([(43, 23), (48, 20), (55, 20), (59, 25), (60, 44), (front, 77),
                    (back, 77), (42, 44), (41, 30)])
    cv.paint(coat, 'coat', shade=2, light=1)
    cv.paint(polygon([(46, 20), (54, 19), (58, 24), (55, 30), (51, 24), (47, 25)]),
             'coat', shade=1, light=1)
    cv.paint(rect(42, 48, 60, 51), 'coat', shade=1, light=0, dim=1)    # belt
    cv.paint(rect(55, 48, 58, 51), 'trousers', shade=1, light=1)        # buckle
    cv.paint(rect(45, 59, 53, 61), 'coat', shade=1, light=1, dim=1)     # pocket flap
    for y in (30, 37, 44, 56, 64, 71):
        cv.put(57, y, ('coat', LINE))
    for x, y in kit.line(58, 26, 54, 33):                                # storm flap
        cv.put(x, y, ('coat', SHADE))


def eighth_neck(cv):
    cv.paint(rect(48, 16, 53, 22), 'skin', shade=2, light=0, dim=1)


EIGHTH_POSES = {   # the same foot rule as Fourth's
    'STAND': dict(hem=(41, 62), near_leg=((48, 72), (50, 95), 52, 0), far_leg=((54, 72), (54, 95), 52, 0),
                  near_arm=((47, 25), (46, 44), (48, 60)), far_arm=((56, 25), (57, 43), (58, 59))),
    'WALK1': dict(hem=(40, 64), near_leg=((49, 72), (54, 94), 55, 14), far_leg=((53, 72), (48, 93), 47, -20),
                  near_arm=((47, 25), (43, 42), (39, 57)), far_arm=((56, 25), (60, 42), (65, 55))),
    'WALK2': dict(hem=(40, 64), near_leg=((48, 72), (48, 93), 47, -20), far_leg=((54, 72), (56, 94), 55, 14),
                  near_arm=((47, 25), (51, 43), (56, 57)), far_arm=((55, 25), (50, 42), (46, 56))),
    'REACH': dict(hem=(41, 62), near_leg=((48, 72), (50, 95), 52, 0), far_leg=((54, 72), (54, 95), 52, 0),
                  near_arm=((48, 25), (60, 35), (72, 42)), far_arm=((56, 25), (57, 43), (58, 59))),
}


def eighth_walker(pose_name, mirror=False):
    pose = EIGHTH_POSES[pose_name]
    cv = Canvas(CELL_W, CELL_H, mirror)
    eighth_ponytail(cv)
    eighth_arm(cv, pose['far_arm'], dim=1)
    eighth_leg(cv, pose['far_leg'], dim=1)
    eighth_leg(cv, pose['near_leg'])
    eighth_neck(cv)
    eighth_torso(cv, pose['hem'])
    eighth_head(cv)
    eighth_arm(cv, pose['near_arm'])
    return cv


# Eighth facing out of the door, x 16..35, y 3..18; looking left.
EIGHTH_FACE_X, EIGHTH_FACE_Y = 17, 3
EIGHTH_FACE = [
    ".....HHHHHHHHHH.....",   # 3
    "...HHHHHHHHHHHHHH...",   # 4
    "..HHHHHHHHHHHHHHHH..",   # 5
    "..HHHHHSSSSSSHHHHH..",   # 6
    "..HHHSSSSSSSSSSHHH..",   # 7
    "..HHSSSSSSSSSSSSHH..",   # 8
    "..HSSbbbbSSbbbbSSH..",   # 9
    "..LffffffffffffffL..",   # 10
    "..EfwSSSSffwSSSSfE..",   # 11
    "..EfSpeeSffSpeeSfE..",   # 12
    "..LSgggggSSgggggSL..",   # 13
    "...SSSSSSSnSSSSSS...",   # 14
    "...SSSSSSnnSSSSSS...",   # 15
    "....SSSSmmmmSSSS....",   # 16
    ".....SSSSSSSSSS.....",   # 17
    ".......SSSSSS.......",   # 18
]


def eighth_peeper(shift, door=True):
    """Eighth leaning out past the door edge, `shift` pixels back behind it
    (drawn like Fourth's: an upright silhouette sheared, details on top)."""
    cv = Canvas(PEEP_W, PEEP_H)
    dx = -shift - PEEP_LEAN
    top = 22
    up = lambda x, y: (x + dx, y)
    on = lambda x, y: (x + dx + lean_at(y, top), y)
    cv.paint(limb(up(14, 76), up(17, 98), 11, 10), 'trousers', shade=2, dim=1)
    cv.paint(limb(up(26, 76), up(28, 98), 11, 10), 'trousers', shade=2)
    coat = polygon([up(x, y) for x, y in
                    [(10, 25), (16, 20), (33, 20), (39, 25), (40, 45), (42, 80),
                     (6, 80), (8, 45)]])
    cv.paint(coat, 'coat', shade=2, light=1)
    cv.paint(rect(22 + dx, 14, 29 + dx, 22), 'skin', shade=2, light=0, dim=1)
    cv.paint(rect(6 + dx, 50, 42 + dx, 53), 'coat', shade=1, light=0, dim=1)    # belt
    cv.lean(PEEP_LEAN, top, PEEP_H - 1)
    cv.paint(polygon([on(x, y) for x, y in
                      [(16, 21), (22, 19), (25, 26), (28, 19), (35, 21), (32, 29),
                       (25, 31), (19, 29)]]), 'coat', shade=1, light=1)
    for y in (34, 41, 46, 58, 66, 74):
        cv.put(on(27, y)[0], y, ('coat', LINE))
    cv.paint(polygon([on(x, y) for x, y in [(23, 49), (28, 49), (28, 54), (23, 54)]]),
             'trousers', shade=1, light=1)    # buckle
    eighth_arm(cv, [on(36, 25), on(39, 43), on(37, 59)])
    x0, y0 = EIGHTH_FACE_X - shift, EIGHTH_FACE_Y
    cv.paint(grid_mask(x0, y0, EIGHTH_FACE, 'SLEbmnfepgw'), 'skin', shade=2, light=1)
    cv.paint(grid_mask(x0, y0, EIGHTH_FACE, 'H'), 'hair', shade=2, light=1)
    cv.stamp(x0, y0, EIGHTH_FACE, EIGHTH_HEAD_KEY)
    if not door:
        return cv
    clear_behind_door(cv, DOOR_EDGE)
    if shift <= 24:
        cv.stamp(12, 40, EIGHTH_GRIP, FOURTH_GRIP_KEY)
    return cv


EIGHTH_GRIP = [
    ".LLL.",
    "LhssL",
    "LLLsL",
    "LhssL",
    "LLLsL",
    ".LLLL",
]
EIGHTH_PEEP_SHIFTS = [0, 6, 12, 20, 28, None]


# ---------------------------------------------------------------- portraits

PANEL4 = [(150, 176, 196)] * 4
PANEL8 = [(214, 196, 150)] * 4

def portrait_canvas():
    cv = Canvas(HEAD_SIZE, HEAD_SIZE)
    cv.fill(rect(0, 0, HEAD_SIZE - 1, HEAD_SIZE - 1), 'panel', BASE)
    return cv


def fourth_portrait():
    """Fourth's bust, closer than in the scenes: goggles up, beard, collar."""
    cv = portrait_canvas()
    cv.paint(polygon([(-2, 31), (7, 27), (29, 27), (38, 31), (38, 40), (-2, 40)]),
             'jacket', shade=3, light=1)
    cv.paint(rect(13, 22, 23, 30), 'skin', shade=2, light=0, dim=1)
    cv.paint(polygon([(7, 28), (13, 25), (18, 32), (23, 25), (29, 28), (27, 33),
                      (18, 36), (9, 33)]), 'collar', shade=1, light=1)
    for x, y in kit.line(18, 35, 18, 40):
        cv.put(x, y, ('jacket', SHADE))
    cv.paint(ellipse(7.5, 17.5, 2, 3) | ellipse(28.5, 17.5, 2, 3), 'skin', shade=1, light=1)
    head = ellipse(18, 13.5, 10.5, 10.5) | ellipse(18, 18.5, 9.5, 9)
    cv.paint(head, 'skin', shade=3, light=1)
    beard = {(x, y) for x, y in head
             if y >= 21 or (y >= 16 and (x <= 9 or x >= 26))
             or (y >= 19 and (x <= 12 or x >= 23))}
    cv.paint(beard, 'beard', shade=2, light=1)
    # goggles pushed up: a strap round the head, two brass-rimmed lenses
    cv.paint({(x, y) for x, y in head if 9 <= y <= 11 and (x <= 10 or x >= 25)},
             'boot', shade=2, light=1)
    cv.paint(rect(15, 9, 20, 10), 'brass', shade=1, light=1)
    for cx in (12.5, 23.5):
        rim = ellipse(cx, 10, 3.6, 3.4)
        cv.paint(rim, 'brass', shade=1, light=1)
        cv.paint(ellipse(cx, 10, 2.1, 1.9), 'glass', shade=1, light=0)
        cv.put(int(cx) - 1, 9, ('glass', HI))
    cv.stamp(9, 15, [
        ".bbbbb....bbbbb.",   # 15 brows
        "..llll....llll..",   # 16
        "..eppe....eppe..",   # 17
        "................",   # 18
        "........n.......",   # 19
        "........nn......",   # 20
        "......lSSnl.....",   # 21
        "................",   # 22
        ".....mmmmmm.....",   # 23
        "......EEEE......",   # 24
    ], {'b': ('beard', SHADE), 'l': ('skin', LINE), 'e': ('eye', HI),
        'p': ('eye', SHADE), 'n': ('skin', SHADE), 'S': ('skin', BASE),
        'm': ('beard', SHADE), 'E': ('skin', SHADE)})
    return cv


def eighth_portrait():
    """Eighth's bust: silver hair combed back, thin glasses, raised collar."""
    cv = portrait_canvas()
    cv.paint(polygon([(0, 32), (9, 28), (27, 28), (36, 32), (36, 40), (0, 40)]),
             'coat', shade=3, light=1)
    cv.paint(rect(14, 22, 22, 30), 'skin', shade=2, light=0, dim=1)
    cv.paint(polygon([(8, 28), (13, 25), (18, 32), (23, 25), (28, 28), (26, 34),
                      (18, 37), (10, 34)]), 'coat', shade=1, light=1)
    for y in (33, 36):
        cv.put(18, y, ('coat', LINE))
    cv.paint(ellipse(8.5, 17.5, 1.8, 2.8) | ellipse(27.5, 17.5, 1.8, 2.8), 'skin',
             shade=1, light=1)
    face = ellipse(18, 14.5, 9, 10.5) | ellipse(18, 19.5, 7.5, 6.5)
    cv.paint(face, 'skin', shade=2, light=1)
    hair = (ellipse(18, 11, 10.5, 9) - ellipse(18, 16.5, 8, 9.5)) | \
        {(x, y) for x, y in ellipse(18, 13, 10.5, 8) if x <= 9 or x >= 27}
    hair = {(x, y) for x, y in hair if y <= 17}
    cv.paint(hair, 'hair', shade=2, light=1)
    for x, y in ((12, 4), (13, 4), (14, 3), (15, 3), (10, 6), (11, 5), (21, 3), (22, 4)):
        cv.put(x, y, ('hair', HI))
    cv.stamp(10, 12, [
        ".gggg....gggg....",   # 12 brows
        "................",    # 13
        "ffffff...ffffff..",   # 14 rims
        "FwSSSFFFFSwSSSF..",   # 15
        "FeppeF...FeppeF..",   # 16
        "FSSSSF...FSSSSF..",   # 17
        ".FFFF.....FFFF...",   # 18
        "........n........",   # 19
        ".......nn........",   # 20
        "................",    # 21
        ".......mmm.......",   # 22
        "......E...E......",   # 23
    ], {'g': ('hair', SHADE), 'f': ('eye', LINE), 'F': ('hair', LINE),
        'w': ('eye', HI), 'S': ('skin', BASE),
        'e': ('eye', HI), 'p': ('eye', SHADE), 'n': ('skin', SHADE),
        'm': ('skin', LINE), 'E': ('skin', SHADE)})
    return cv


def _picture(cv, palette, masked=True):
    return {"size": (cv.w, cv.h), "pixels": cv.rgb(palette), "bits": 4,
            "compression": "rle4", "masked": masked}


# Per traveller: digit, palette, portrait backdrop, walker, peeper, peep
# shifts, portrait, blink corner and the eye pixels that close. A shift of
# None is an empty frame: the ship's door has shut by then (on the fourth
# peep frame for Fourth, the sixth for Eighth), so nothing may show.
TRAVELLERS = [
    ('4', FOURTH_PALETTE, PANEL4, fourth_walker, fourth_peeper, FOURTH_PEEP_SHIFTS,
     fourth_portrait, (49, 11), [(54, 12), (55, 12), (56, 12), (59, 12), (60, 12), (61, 12)]),
    ('8', EIGHTH_PALETTE, PANEL8, eighth_walker, eighth_peeper, EIGHTH_PEEP_SHIFTS,
     eighth_portrait, (45, 9), [(50, 11), (51, 11), (55, 11), (56, 11)]),
]


def pictures():
    out = {}
    for digit, palette, panel, walker, peeper, shifts, portrait, corner, eyes in TRAVELLERS:
        osk = 'OSK' + digit
        for name in ('WALK1', 'STAND', 'WALK2', 'REACH'):
            out[osk + name] = _picture(walker(name), palette)
        for name in ('WALK1', 'STAND', 'WALK2'):
            out[osk + name + 'R'] = _picture(walker(name, mirror=True), palette)
        for k, shift in enumerate(shifts):
            cv = peeper(shift) if shift is not None else Canvas(PEEP_W, PEEP_H)
            out[osk + 'PEEP%d' % (k + 1)] = _picture(cv, palette)
        blink = blink_from(walker('STAND'), corner[0], corner[1], eyes)
        out[osk + 'BLINK'] = _picture(blink, palette, masked=False)
        out['HEAD' + digit] = _picture(portrait(), dict(palette, panel=panel), masked=False)
    return out
