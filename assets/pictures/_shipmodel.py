"""The flying ship, drawn for the still pictures (the dialog's preview, the
logo, the About picture and the program icon) by the same model and the same
rules the program's renderer uses: 174 flat faces turned about the vertical
axis, sorted far to near with the renderer's depth corrections, each filled
with one shade of its ramp by how squarely it faces the eye and outlined in
black, the sign's lettering drawn over its board.

The model is read from the renderer's own source (render3d/), so the
pictures show exactly the ship that flies. Imported by the drawing modules
beside it; it draws nothing by itself.
"""
import glob
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
RENDER3D = os.path.join(HERE, "..", "..", "render3d")
SIDE_FACES, END_FACES, SIGN_STROKES = 43, 2, 31

_NUM = r"(-?\d+(?:\.\d+)?)f?"
_POINT = r"\{\s*" + _NUM + r",\s*" + _NUM + r",\s*" + _NUM + r"\s*\}"
_QUAD = re.compile(r"Quad\(\s*" + r",\s*".join([_POINT] * 4) + r",\s*" + _NUM + r",\s*(\d+)\s*\)")
_LEFT = re.compile(r"\b([A-Z]_)\s*=\s*" + _NUM)
_STROKE = re.compile(r"Stroke\(\s*([A-Z]_),\s*" + r",\s*".join([_NUM] * 4) + r"\s*\)")
_SIGN_Z = re.compile(r"kSignZ\s*=\s*" + _NUM)


class ModelError(Exception):
    pass


def _read_model():
    """(side faces, end faces, sign strokes) from the renderer's static data:
    a face is (corners, shade divisor, palette base), a stroke two points."""
    for path in sorted(glob.glob(os.path.join(RENDER3D, "*.cpp"))):
        src = open(path, encoding="utf-8").read()
        quads = _QUAD.findall(src)
        if len(quads) < SIDE_FACES + END_FACES:
            continue
        faces = []
        for q in quads[:SIDE_FACES + END_FACES]:
            v = [float(n) for n in q[:12]]
            corners = [tuple(v[3 * k:3 * k + 3]) for k in range(4)]
            faces.append((corners, float(q[12]) or 2.0, int(q[13])))
        lefts = {name: float(value) for name, value in _LEFT.findall(src)}
        z = float(_SIGN_Z.search(src).group(1))
        strokes = []
        for name, u0, v0, u1, v1 in _STROKE.findall(src):
            left = lefts[name]
            strokes.append(((left - float(u0), 53 + float(v0), z), (left - float(u1), 53 + float(v1), z)))
        if len(strokes) != SIGN_STROKES:
            raise ModelError("%s: %d sign strokes, expected %d" % (path, len(strokes), SIGN_STROKES))
        return faces[:SIDE_FACES], faces[SIDE_FACES:], strokes
    raise ModelError("no ship model with %d faces found in %s" % (SIDE_FACES + END_FACES, RENDER3D))


def _turn_y(p, degrees):
    s, c = math.sin(math.radians(degrees)), math.cos(math.radians(degrees))
    x, y, z = p
    return (c * x + s * z, y, -s * x + c * z)


def _turn_x(p, degrees):
    s, c = math.sin(math.radians(degrees)), math.cos(math.radians(degrees))
    x, y, z = p
    return (x, c * y - s * z, s * y + c * z)


def _orientation(corners):
    (x0, y0, _), (x1, y1, _), (x2, y2, _) = corners[:3]
    return (x1 - x0) * (y0 - y2) - (y1 - y0) * (x0 - x2)


class _Face:
    def __init__(self, corners, divisor, base, side, index):
        self.corners, self.divisor, self.base = corners, divisor, base
        self.side, self.index = side, index
        self.depth = 0.0
        self.orientation = 0.0


def _build(turn, tilt):
    sides, ends, strokes = _read_model()
    faces, signs = [], []
    for s in range(4):
        for i, (corners, divisor, base) in enumerate(sides):
            pts = [_turn_x(_turn_y(_turn_y(p, 90 * s), turn), tilt) for p in corners]
            faces.append(_Face(pts, divisor, base, s, i))
        signs.append([tuple(_turn_x(_turn_y(_turn_y(p, 90 * s), turn), tilt) for p in line)
                      for line in strokes])
    for corners, divisor, base in ends:
        faces.append(_Face([_turn_x(_turn_y(p, turn), tilt) for p in corners], divisor, base, None, None))
    return faces, signs


def _sort(faces):
    """Mean depth, the renderer's corrections per side, farthest first
    (a stable sort keeps ties in their order, as the bubble sort does)."""
    for f in faces:
        f.depth = sum(p[2] for p in f.corners) / 4
    for s in range(4):
        F = faces[s * SIDE_FACES:(s + 1) * SIDE_FACES]
        for n in range(18, 39):
            F[n].depth -= 0.001
        if F[4].depth > F[7].depth and F[7].orientation > 0:
            F[4].depth = F[7].depth - 0.001
        if F[3].depth > F[7].depth and F[7].orientation > 0:
            F[3].depth = F[7].depth - 0.001
        if F[5].depth > F[4].depth:
            F[5].depth = F[4].depth - 0.001
        if F[2].depth > F[3].depth:
            F[2].depth = F[3].depth - 0.001
        if F[7].orientation < 100:
            F[3].depth = F[4].depth = 500
        F[10].depth = F[2].depth + 0.001 if F[2].depth >= 0 else F[2].depth - 0.001
        F[11].depth = F[5].depth + 0.001 if F[5].depth >= 0 else F[5].depth - 0.001
        F[12].depth = F[11].depth - 0.001 if F[10].depth >= F[11].depth else F[10].depth - 0.001
        F[13].depth = F[12].depth - 0.001
    return sorted(faces, key=lambda f: -f.depth)


def _shade(f, lamp):
    """The face's colour by the renderer's palette: a blue ramp, a grey ramp
    for the panes, the lamp's own grey."""
    if f.base == 3:
        return (lamp, lamp, lamp)
    k = int(abs(int(f.orientation)) / f.divisor)
    if f.base == 256:
        k = min(255, k)
        return (k, k, k)
    k = min(255, k)
    return (0, 0, k)


def render(canvas, cx, bottom, height, turn=30, tilt=0, distance=420.0, lamp=236, levels=None,
           polygon=None, line=None):
    """Draws the ship on canvas with its plinth's lowest point on row `bottom`,
    its axis on column cx, `height` pixels from plinth to lamp. levels, if
    given, rounds every shade to that many steps (for pictures with few
    colours). polygon and line are the kit's pixel rasterisers."""
    faces, signs = _build(turn, tilt)
    # Two passes, as on screen: the corrections read the orientations the
    # previous drawing stored.
    for _ in range(2):
        order = _sort(faces)
        for f in faces:
            f.orientation = _orientation(f.corners)

    def project(p):
        x, y, z = p
        k = distance / (distance + z)
        return (-x * k, -y * k)

    pts = [project(p) for f in faces for p in f.corners]
    ys = [y for _, y in pts]
    scale = height / (max(ys) - min(ys))
    y_off = bottom + 1 - max(ys) * scale

    def screen(p):
        x, y = project(p)
        return (cx + x * scale, y_off + y * scale)

    def quantise(c):
        if not levels:
            return c
        step = 255 / (levels - 1)
        return tuple(int(round(round(v / step) * step)) for v in c)

    outline = (0, 0, 0)
    for f in order:
        if f.orientation <= -1:
            continue
        corners = [screen(p) for p in f.corners]
        for x, y in polygon(corners):
            canvas.put(x, y, quantise(_shade(f, lamp)))
        for k in range(4):
            (ax, ay), (bx, by) = corners[k], corners[(k + 1) % 4]
            for x, y in line(ax, ay, bx, by):
                canvas.put(x, y, outline)
        if f.index == 13 and scale >= 0.5:
            pane = faces[f.side * SIDE_FACES + 29]
            pen = quantise(_shade(pane, lamp))
            for a, b in signs[f.side]:
                (ax, ay), (bx, by) = screen(a), screen(b)
                for x, y in line(ax, ay, bx, by):
                    canvas.put(x, y, pen)
