"""The ship's console room: the empty room, the console desk in six light
states, and the brass column that rises and falls out of the console.

Where the scene puts things, in room coordinates (450 x 300):
- the console (156 x 69) at (147, 164), drawn over the hero;
- the column (38 x 46) at x 206, y 118..150, drawn before the console, so
  the console's collar hides its lower end;
- the hero walks with his feet on row 241 (the lower floor), climbs a ramp
  while his feet go from about x 123 to 180, and walks on behind the console
  with his feet on row 214 (the platform, 27 pixels up);
- the companion walks with its feet on row 269, in front of the platform.
"""
import importlib.util
import os

_kit_source = importlib.util.spec_from_file_location(
    "zendrik_pixelkit", os.path.join(os.path.dirname(os.path.abspath(__file__)), "_pixelkit.py"))
kit = importlib.util.module_from_spec(_kit_source)
_kit_source.loader.exec_module(kit)

W, H = 450, 300
CONSOLE_X, CONSOLE_Y, CONSOLE_W, CONSOLE_H = 147, 164, 156, 69
ROTOR_W, ROTOR_H = 38, 46
COLUMN_X = 206

CEIL_Y = 27          # last row of the ceiling cornice
FLOOR_Y = 200        # where the wall meets the lower floor
FRONT_Y = 264        # front edge of the platform on the floor
RISE = 27            # platform height
RAMP_X0, RAMP_X1 = 123, 180

# ---------------------------------------------------------------- colours
CEIL_DK = (22, 25, 34)
CEIL = (36, 41, 54)
CEIL_HI = (58, 66, 84)
LAMP_DIM = (120, 150, 176)
LAMP = (196, 222, 240)

WALL_LINE = (32, 37, 49)
WALL_DK = (52, 60, 77)
WALL_SH = (70, 80, 100)
WALL = (94, 106, 128)
WALL_HI = (124, 138, 160)
WALL_GLINT = (152, 166, 186)

SHAFT_DK = (18, 22, 32)
SHAFT = (28, 36, 52)
SHAFT_GLOW = (40, 58, 84)
SHAFT_GLOW2 = (54, 82, 116)

FLOOR_DK = (16, 18, 25)
FLOOR = (28, 32, 42)
FLOOR_MID = (36, 41, 53)
FLOOR_HI = (48, 55, 70)
PLAT = (44, 50, 64)
PLAT_HI = (60, 68, 86)
PLAT_SH = (34, 39, 50)
FACE = (30, 34, 45)
FACE_HI = (46, 52, 67)

GLOW_WHITE = (214, 250, 255)
GLOW = (110, 220, 250)
GLOW_MID = (56, 150, 196)
GLOW_LOW = (32, 86, 124)

BRASS_LINE = (84, 54, 20)
BRASS_DK = (140, 96, 36)
BRASS = (200, 154, 64)
BRASS_HI = (240, 206, 116)
BRASS_GLINT = (255, 240, 190)

STEEL_LINE = (26, 30, 40)
STEEL_DK = (58, 66, 82)
STEEL = (86, 98, 116)
STEEL_HI = (118, 132, 152)
STEEL_GLINT = (156, 170, 190)
DESK = (40, 47, 60)
DESK_DK = (28, 33, 44)

# indicator lights: (on, off)
LIGHTS = [((250, 70, 56), (92, 34, 34)), ((96, 236, 104), (30, 78, 42)),
          ((255, 188, 48), (104, 72, 24)), ((110, 222, 255), (30, 70, 92)),
          ((240, 240, 226), (76, 80, 88))]


def ramp_height(x):
    """How far the floor is raised at column x: 0 left of the ramp, RISE
    on the platform."""
    if x <= RAMP_X0:
        return 0
    if x >= RAMP_X1:
        return RISE
    return int(round(RISE * (x - RAMP_X0) / (RAMP_X1 - RAMP_X0)))


# ---------------------------------------------------------------- the room

def draw_ceiling(cv):
    cv.rect(0, 0, W - 1, CEIL_Y, CEIL_DK)
    # ribs across the ceiling and recessed lamps between them
    for x in range(0, W, 50):
        cv.rect(x, 0, x + 5, 18, CEIL)
        cv.vline(x, 0, 18, CEIL_HI)
        cv.vline(x + 5, 0, 18, WALL_LINE)
    for x in range(14, W, 50):
        if 190 < x < 260:
            continue
        cv.rect(x, 6, x + 26, 10, CEIL)
        cv.hline(x + 1, x + 25, 7, LAMP_DIM)
        cv.hline(x + 2, x + 24, 8, LAMP)
        cv.hline(x, x + 26, 11, CEIL_HI)
    # the cornice above the wall
    cv.rect(0, 19, W - 1, CEIL_Y, CEIL)
    cv.hline(0, W - 1, 19, CEIL_HI)
    cv.hline(0, W - 1, 20, WALL_SH)
    cv.hline(0, W - 1, CEIL_Y - 1, WALL_LINE)
    cv.hline(0, W - 1, CEIL_Y, CEIL_DK)


def light_row(cv, x0, x1, y, seed, step=5):
    """A recessed channel with small square indicator lights."""
    cv.recess(x0, y - 2, x1, y + 3, WALL_HI, WALL_LINE, CEIL_DK)
    for k, x in enumerate(range(x0 + 3, x1 - 2, step)):
        on, off = LIGHTS[kit.noise(k, y, seed) % len(LIGHTS)]
        c = on if kit.noise(k, y, seed + 1) < 150 else off
        cv.rect(x, y, x + 1, y + 1, c)
        if c == on:
            cv.put(x, y, GLOW_WHITE if on == LIGHTS[3][0] or on == LIGHTS[4][0] else on)


def wall_panel(cv, x0, y0, x1, y1, kind, seed):
    cv.bevel(x0, y0, x1, y1, WALL_HI, WALL, WALL_SH, WALL_LINE)
    cv.put(x0 + 1, y0 + 1, WALL_GLINT)
    for rx, ry in ((x0 + 3, y0 + 3), (x1 - 3, y0 + 3), (x0 + 3, y1 - 3), (x1 - 3, y1 - 3)):
        cv.put(rx, ry, WALL_DK)
        cv.put(rx - 1, ry - 1, WALL_GLINT)
    cx = (x0 + x1) // 2
    if kind == 0:    # vent slots
        for x in range(x0 + 8, x1 - 6, 5):
            cv.recess(x, y0 + 9, x + 2, y1 - 9, WALL_HI, WALL_LINE, CEIL_DK)
    elif kind == 1:  # a little screen with a trace
        sx0, sy0, sx1, sy1 = x0 + 7, y0 + 10, x1 - 7, y0 + 30
        cv.recess(sx0 - 1, sy0 - 1, sx1 + 1, sy1 + 1, WALL_HI, WALL_LINE, WALL_LINE)
        cv.rect(sx0, sy0, sx1, sy1, (18, 40, 36))
        for x in range(sx0, sx1 + 1, 4):
            cv.vline(x, sy0, sy1, (26, 58, 50))
        prev = None
        for x in range(sx0 + 1, sx1):
            y = sy0 + 10 + int(6 * ((kit.noise(x // 3, 0, seed) % 7) - 3) / 3)
            cv.put(x, y, (120, 250, 170))
            if prev is not None:
                for yy in range(min(prev, y), max(prev, y)):
                    cv.put(x, yy, (70, 190, 120))
            prev = y
        for k in range(3):
            cv.rect(sx0 + 2 + 8 * k, sy1 + 6, sx0 + 5 + 8 * k, sy1 + 8, WALL_DK)
            cv.hline(sx0 + 2 + 8 * k, sx0 + 5 + 8 * k, sy1 + 6, WALL_GLINT)
    elif kind == 2:  # three round dials
        for k, dy in enumerate((14, 32, 50)):
            cy = y0 + dy
            if cy + 6 > y1 - 4:
                break
            cv.fill(kit.ellipse(cx + 0.5, cy + 0.5, 7, 7), WALL_LINE)
            cv.fill(kit.ellipse(cx + 0.5, cy + 0.5, 6, 6), (200, 206, 196))
            cv.fill(kit.ellipse(cx + 0.5, cy + 0.5, 2, 2), (60, 64, 70))
            a = kit.noise(k, 1, seed) % 4
            tip = [(cx - 4, cy - 2), (cx - 1, cy - 4), (cx + 3, cy - 3), (cx + 4, cy)][a]
            cv.fill(kit.line(cx, cy, tip[0], tip[1]), (200, 50, 40))
            for gx, gy in ((cx - 5, cy), (cx, cy - 5), (cx + 5, cy)):
                cv.put(gx, gy, WALL_LINE)
    elif kind == 3:  # a hatch with a handle
        cv.recess(x0 + 6, y0 + 8, x1 - 6, y1 - 8, WALL_HI, WALL_SH, WALL_DK)
        cv.rect(cx - 6, (y0 + y1) // 2 - 1, cx + 6, (y0 + y1) // 2 + 1, WALL_LINE)
        cv.hline(cx - 5, cx + 5, (y0 + y1) // 2 - 1, WALL_GLINT)


def draw_wall(cv):
    cv.rect(0, CEIL_Y + 1, W - 1, FLOOR_Y - 1, WALL_DK)
    light_row(cv, 0, W - 1, 33, 3, step=6)
    kinds = [0, 1, 3, 2, 0, 3, 1, 0, 2, 3]
    for k, x0 in enumerate(range(-20, W, 46)):
        x1 = x0 + 44
        # Behind the column the lower panels run on: the hero walks past
        # them, in front of the wall and behind the column.
        wall_panel(cv, x0, 121, x1, 196, (kinds[(k + 3) % len(kinds)] + 1) % 4 if k % 2 else 3, k + 20)
        if x1 >= 190 and x0 <= 258:
            continue      # the recess above the column
        wall_panel(cv, x0, 38, x1, 109, kinds[k % len(kinds)], k)
    light_row(cv, 0, W - 1, 114, 7)
    draw_shaft(cv)


SHAFT_BOTTOM = 94    # the recess ends above the walking hero's head (row 98)


def draw_shaft(cv):
    """The recess in the ceiling over the column, lit from within, and the
    brass canopy the column reaches up to. Both end above the hero's head:
    he walks in front of the wall and behind the column, which below the
    canopy is only the rotor and the console's collar, drawn over him."""
    x0, x1 = 194, 255
    bottom = SHAFT_BOTTOM
    cv.rect(x0, CEIL_Y + 1, x1, bottom, WALL_LINE)
    cv.rect(x0 + 2, CEIL_Y + 1, x1 - 2, bottom, SHAFT)
    cv.vline(x0 + 1, CEIL_Y + 1, bottom, WALL_HI)
    cv.vline(x1 - 1, CEIL_Y + 1, bottom, WALL_SH)
    cv.vline(x0 + 2, CEIL_Y + 1, bottom, SHAFT_DK)
    cv.vline(x0 + 3, CEIL_Y + 1, bottom, SHAFT_DK)
    cv.rect(x0 + 14, CEIL_Y + 1, x1 - 14, bottom, SHAFT_GLOW)
    cv.rect(x0 + 22, CEIL_Y + 1, x1 - 22, bottom, SHAFT_GLOW2)
    # guide ribs down the back of the shaft
    for y in range(CEIL_Y + 8, bottom - 1, 12):
        cv.hline(x0 + 4, x1 - 4, y, SHAFT_DK)
        cv.hline(x0 + 4, x1 - 4, y + 1, SHAFT_GLOW if y % 24 else SHAFT)
    # the canopy: flange at the ceiling, a ringed neck and a flared mouth
    cv.bevel(190, 16, 259, 24, BRASS_HI, BRASS, BRASS_DK, BRASS_LINE)
    neck = (208, 241)
    for y in range(25, 70):
        brass_span(cv, neck[0], neck[1], y)
    for y in range(28, 70, 7):
        cv.hline(neck[0] + 1, neck[1] - 1, y, BRASS_DK)
        cv.hline(neck[0] + 1, neck[1] - 1, y + 1, BRASS_HI)
    for k, y in enumerate(range(70, 92)):
        half = 17 + (k * 8) // 21
        brass_span(cv, 225 - half, 224 + half, y)
    cv.hline(200, 249, 70, BRASS_LINE)
    cv.hline(199, 250, 92, BRASS_LINE)
    cv.hline(201, 248, 93, GLOW_MID)
    cv.hline(203, 246, 94, GLOW)
    cv.hline(205, 244, 95, GLOW_MID)
    for x in range(203, 247, 4):
        cv.put(x, 89, GLOW_WHITE)
        cv.put(x + 1, 89, GLOW)


def brass_span(cv, x0, x1, y):
    """One row of a brass cylinder lit from the left."""
    w = x1 - x0
    for x in range(x0, x1 + 1):
        t = (x - x0) / max(1, w)
        if x in (x0, x1):
            c = BRASS_LINE
        elif t < 0.12:
            c = BRASS
        elif t < 0.3:
            c = BRASS_HI
        elif t < 0.36:
            c = BRASS_GLINT
        elif t < 0.72:
            c = BRASS
        else:
            c = BRASS_DK
        cv.put(x, y, c)


def draw_floor(cv):
    """The lower floor, then the ramp and the platform on top of it."""
    cv.rect(0, FLOOR_Y, W - 1, H - 1, FLOOR)
    vx, vy = 225, 40
    # plates: seams converging on a point above the console
    for bx in range(-400, W + 400, 56):
        for y in range(FLOOR_Y, H):
            t = (y - vy) / (H - 1 - vy)
            x = int(round(vx + (bx - vx) * t))
            cv.put(x, y, FLOOR_DK)
            cv.put(x + 1, y, FLOOR_MID)
    for y in (206, 216, 230, 248, 272):
        cv.hline(0, W - 1, y, FLOOR_DK)
        cv.hline(0, W - 1, y + 1, FLOOR_MID)
    # scuffs so the floor is not flat colour
    for y in range(FLOOR_Y, H):
        for x in range(W):
            if kit.noise(x, y, 11) < 6 and cv.get(x, y) == FLOOR:
                cv.put(x, y, FLOOR_HI if kit.noise(x, y, 12) < 128 else FLOOR_DK)
    # the rim of light along the foot of the wall
    cv.rect(0, FLOOR_Y - 5, W - 1, FLOOR_Y - 1, WALL_LINE)
    cv.hline(0, W - 1, FLOOR_Y - 5, WALL_SH)
    cv.hline(0, W - 1, FLOOR_Y - 3, GLOW_LOW)
    # a glowing rim along the front of the picture
    cv.hline(0, W - 1, H - 3, GLOW_LOW)
    cv.hline(0, W - 1, H - 2, GLOW_MID)
    cv.hline(0, W - 1, H - 1, GLOW_LOW)

    for x in range(W):
        h = ramp_height(x)
        if h == 0:
            continue
        top, edge = FLOOR_Y - h, FRONT_Y - h
        # raised wall foot follows the platform
        cv.rect(x, top - 5, x, top - 1, WALL_LINE)
        cv.put(x, top - 5, WALL_SH)
        cv.put(x, top - 3, GLOW_LOW)
        on_ramp = RAMP_X0 < x < RAMP_X1
        for y in range(top, edge):
            cv.put(x, y, FLOOR_MID if on_ramp else PLAT)
        # deck plates; on the ramp, grooves running up the slope
        for d in ((6, 16, 30, 48) if not on_ramp else range(5, 62, 7)):
            cv.put(x, top + d, PLAT_SH if not on_ramp else FLOOR_DK)
            cv.put(x, top + d + 1, PLAT_HI if not on_ramp else PLAT)
        if (x - 190) % 28 == 0 and x >= RAMP_X1:
            cv.vline(x, top, edge - 1, PLAT_SH)
            cv.vline(x + 1, top, edge - 1, PLAT_HI)
        if x >= RAMP_X1 and x % 24 == 5:
            cv.rect(x, top + 56, x + 2, top + 57, GLOW_MID)   # lamps set in the deck
            cv.put(x, top + 56, GLOW_WHITE)
        # front face of the platform under its glowing edge
        cv.put(x, edge, GLOW_WHITE)
        cv.put(x, edge + 1, GLOW)
        cv.put(x, edge + 2, GLOW_MID)
        for y in range(edge + 3, FRONT_Y):
            cv.put(x, y, FACE)
        cv.put(x, FRONT_Y - 1, FLOOR_DK)
        cv.put(x, FRONT_Y, GLOW_LOW)
    # the sloped edge gets the bright line too where it steps
    for x in range(RAMP_X0, RAMP_X1 + 1):
        e = FRONT_Y - ramp_height(x)
        e_next = FRONT_Y - ramp_height(x + 1)
        for y in range(e_next, e):
            cv.put(x, y, GLOW)
    # panels and vents on the platform's front face
    for x0 in range(RAMP_X1 + 8, W, 34):
        y0, y1 = FRONT_Y - RISE + 6, FRONT_Y - 4
        cv.recess(x0, y0, x0 + 22, y1, FACE_HI, FLOOR_DK, FLOOR_DK)
        for y in range(y0 + 2, y1 - 1, 3):
            cv.hline(x0 + 2, x0 + 20, y, FACE_HI)
    # the ramp's side shows its slope as stripes
    for x in range(RAMP_X0 + 2, RAMP_X1 + 1):
        edge = FRONT_Y - ramp_height(x)
        for y in range(edge + 3, FRONT_Y - 1):
            if (x + y) % 8 < 2:
                cv.put(x, y, FACE_HI)


def room():
    cv = kit.Canvas(W, H, FLOOR)
    draw_ceiling(cv)
    draw_wall(cv)
    draw_floor(cv)
    return cv


# ---------------------------------------------------------------- the console

def front_edge(x):
    """Row of the desk's front edge (it curves toward us in the middle)."""
    d = (x + 0.5 - CONSOLE_W / 2) / 90.0
    return int(12 + 26 * max(0.0, 1 - d * d) ** 0.5)


def back_edge(x):
    d = (x + 0.5 - CONSOLE_W / 2) / 52.0
    if abs(d) >= 1:
        return 12
    return int(12 + 14 * (1 - d * d) ** 0.5)


COLLAR = (57, 98)
PEDESTAL = (32, 123)


def console_silhouette():
    cells = set()
    for x in range(CONSOLE_W):
        bottom = front_edge(x) + 14
        if PEDESTAL[0] <= x <= PEDESTAL[1]:
            bottom = CONSOLE_H - 1
        top = 12 if x < COLLAR[0] or x > COLLAR[1] else 0
        if x in (0, CONSOLE_W - 1):
            top += 2
            bottom -= 1
        for y in range(top, bottom + 1):
            cells.add((x, y))
    return cells


def console_lights():
    """Every light on the desk: (x, y, colour index, kind). Kind 0 blinks at
    random, kind 1 runs in a chase along its row, kind 2 stays lit."""
    out = []
    for row, t in enumerate((0.28, 0.62)):
        for k, x in enumerate(range(5, CONSOLE_W - 5, 5)):
            if COLLAR[0] - 2 <= x <= COLLAR[1] + 1:
                continue
            y = int(back_edge(x) + t * (front_edge(x) - back_edge(x)))
            out.append((x, y, kit.noise(k, row, 5) % len(LIGHTS), 0 if row else 1, k))
    for k, x in enumerate(range(10, CONSOLE_W - 10, 6)):
        y = front_edge(x) + 8
        out.append((x, y, 2 if k % 3 else 0, 0, k + 40))
    for k, x in enumerate(range(PEDESTAL[0] + 12, PEDESTAL[1] - 10, 8)):
        out.append((x, 58, 3, 1, k))
    return out


def console(frame):
    cells = console_silhouette()
    cv = kit.Canvas(CONSOLE_W, CONSOLE_H)
    # the front skirt and pedestal: ribbed steel lit from the left
    for x, y in cells:
        fe = front_edge(x)
        if y > fe:
            t = x / CONSOLE_W
            c = STEEL_HI if t < 0.2 else STEEL if t < 0.7 else STEEL_DK
            if y > fe + 12 and not (PEDESTAL[0] <= x <= PEDESTAL[1]):
                c = STEEL_DK
            cv.put(x, y, c)
    for x in range(4, CONSOLE_W - 4, 9):
        for y in range(front_edge(x) + 3, front_edge(x) + 12):
            cv.put(x, y, STEEL_DK)
            cv.put(x + 1, y, STEEL_GLINT if x < 60 else STEEL_HI)
    # pedestal: darker, narrowing into a base plate on the platform
    for x in range(PEDESTAL[0], PEDESTAL[1] + 1):
        for y in range(front_edge(x) + 14, CONSOLE_H):
            t = (x - PEDESTAL[0]) / (PEDESTAL[1] - PEDESTAL[0])
            cv.put(x, y, STEEL if t < 0.25 else STEEL_DK if t < 0.75 else DESK)
        cv.put(x, front_edge(x) + 14, STEEL_LINE)
    cv.rect(PEDESTAL[0], CONSOLE_H - 5, PEDESTAL[1], CONSOLE_H - 1, DESK_DK)
    cv.hline(PEDESTAL[0], PEDESTAL[1], CONSOLE_H - 5, STEEL_HI)
    cv.recess(PEDESTAL[0] + 8, 55, PEDESTAL[1] - 8, 61, STEEL, DESK_DK, STEEL_LINE)
    # the control surface between the back and front edges
    for x in range(CONSOLE_W):
        for y in range(back_edge(x), front_edge(x) + 1):
            if (x, y) in cells:
                cv.put(x, y, DESK)
        cv.put(x, back_edge(x), STEEL_HI if x < CONSOLE_W * 0.6 else STEEL)
        fe = front_edge(x)
        cv.put(x, fe - 1, BRASS_DK)
        cv.put(x, fe, BRASS_HI if x < CONSOLE_W * 0.55 else BRASS)
        cv.put(x, fe + 1, BRASS_DK)
    # switches and two little screens on the wings
    for sx in (14, 122):
        y0 = back_edge(sx + 10) + 2
        cv.rect(sx, y0, sx + 18, y0 + 4, (14, 34, 30))
        for x in range(sx + 1, sx + 18):
            if kit.noise(x, frame, 9) < 120 or (x + frame) % 5 == 0:
                cv.put(x, y0 + 1 + kit.noise(x, frame, 8) % 3, (110, 240, 160))
    # the collar the column stands in
    for y in range(0, 30):
        brass_span(cv, COLLAR[0], COLLAR[1], y)
    cv.hline(COLLAR[0] + 1, COLLAR[1] - 1, 0, BRASS_LINE)
    cv.hline(COLLAR[0] + 2, COLLAR[1] - 2, 1, (30, 24, 16))
    cv.hline(COLLAR[0] + 1, COLLAR[1] - 1, 2, BRASS_GLINT)
    for y in (8, 16, 24):
        cv.hline(COLLAR[0] + 1, COLLAR[1] - 1, y, BRASS_DK)
        cv.hline(COLLAR[0] + 1, COLLAR[1] - 1, y + 1, BRASS_HI)
    for k, x in enumerate(range(COLLAR[0] + 5, COLLAR[1] - 3, 6)):
        lit = (k + frame) % 7 < 3
        cv.rect(x, 11, x + 2, 13, GLOW_WHITE if lit else GLOW_LOW)
        if lit:
            cv.put(x + 1, 12, GLOW)
    # the lights, in this frame's state
    for x, y, colour, kind, k in console_lights():
        on, off = LIGHTS[colour]
        if kind == 1:
            lit = (k - frame) % 6 < 2
        else:
            lit = kit.noise(k, frame + 100 * colour, 17) < 120
        cv.put(x, y, on if lit else off)
        cv.put(x + 1, y, on if lit else off)
        cv.put(x, y + 1, off if lit else DESK_DK)
        cv.put(x + 1, y + 1, off if lit else DESK_DK)
        if lit:
            cv.put(x, y, GLOW_WHITE if colour in (3, 4) else on)
    # outline the whole silhouette; keep everything inside it
    for y in range(CONSOLE_H):
        for x in range(CONSOLE_W):
            if (x, y) not in cells:
                cv.px[y][x] = None
            elif cv.px[y][x] is None:
                cv.px[y][x] = STEEL
    for x, y in kit.rim(cells):
        cv.put(x, y, STEEL_LINE)
    return cv


# ---------------------------------------------------------------- the column

def rotor(frame):
    """Stacked brass rings with light between them. Frames differ in which
    gaps glow and where the rivets on the rings stand, so the column seems
    to turn and pulse."""
    cv = kit.Canvas(ROTOR_W, ROTOR_H)
    glow_tones = [GLOW_LOW, GLOW_MID, GLOW, GLOW_WHITE]
    # top cap: a dome
    for y in range(0, 6):
        half = [8, 12, 14, 15, 16, 16][y]
        brass_span(cv, 19 - half, 18 + half, y)
    cv.hline(19 - 8, 18 + 8, 0, BRASS_LINE)
    cv.put(14, 1, BRASS_GLINT)
    cv.put(15, 1, BRASS_GLINT)
    for k, top in enumerate(range(6, ROTOR_H, 10)):
        # a flange: full width ring
        for y in range(top, min(ROTOR_H, top + 5)):
            brass_span(cv, 0, ROTOR_W - 1, y)
        cv.hline(1, ROTOR_W - 2, top, BRASS_HI)
        if top + 4 < ROTOR_H:
            cv.hline(0, ROTOR_W - 1, top + 4, BRASS_LINE)
        for r in range(4):
            rx = 3 + ((r * 9 + frame * 3 + k * 2) % 32)
            if top + 2 < ROTOR_H:
                cv.put(rx, top + 2, BRASS_LINE)
                cv.put(rx, top + 1, BRASS_GLINT)
        # the core between flanges, with a glowing window
        level = (k + frame) % 3 + (1 if (k + frame) % 2 else 0)
        for y in range(top + 5, min(ROTOR_H, top + 10)):
            cv.put(5, y, BRASS_LINE)
            cv.put(ROTOR_W - 6, y, BRASS_LINE)
            for x in range(6, ROTOR_W - 6):
                cv.put(x, y, STEEL if x < 10 else STEEL_DK if x > 27 else glow_tones[min(3, level)])
            cv.put(11, y, glow_tones[max(0, min(3, level) - 1)])
            cv.put(26, y, glow_tones[max(0, min(3, level) - 1)])
        if top + 7 < ROTOR_H:
            cv.hline(12, 25, top + 7, glow_tones[min(3, level + 1)])
    # the key colour comes from pixel (1, 1): keep the corners open
    for y in range(0, 6):
        for x in range(ROTOR_W):
            if cv.px[y][x] is not None and (x < 2 or x > ROTOR_W - 3):
                cv.px[y][x] = None
    return cv


def _pic(cv, bits, compression):
    return {"size": (cv.w, cv.h), "pixels": cv.rows(), "bits": bits,
            "compression": compression, "masked": False}


def pictures():
    out = {"ROOM": _pic(room(), 8, "rle8")}
    for k in range(6):
        out["CONSOLE%d" % (k + 1)] = _pic(console(k), 8, "none")
    out["CONSOLEMASK"] = {"mask_of": "CONSOLE1"}
    for k in range(3):
        out["ROTOR%d" % (k + 1)] = _pic(rotor(k), 4, "rle4")
    return out
