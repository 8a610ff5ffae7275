"""Collects the drawn pictures from assets/pictures/*.py, checks them against
the catalogue and turns them into bitmaps, masks and icons."""
import glob
import importlib.util
import os
import struct
import sys

import bmp
import catalogue


class PictureError(Exception):
    pass


def load_modules(directory):
    """NAME -> (module file, picture dict) for every module in the folder."""
    found = {}
    # Drawing modules may share helpers kept beside them.
    if os.path.abspath(directory) not in sys.path:
        sys.path.insert(0, os.path.abspath(directory))
    for path in sorted(glob.glob(os.path.join(directory, "*.py"))):
        module_name = "zendrik_pictures_" + os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(module_name, path)
        module = importlib.util.module_from_spec(spec)
        try:
            spec.loader.exec_module(module)
        except Exception as e:
            raise PictureError("%s: cannot be loaded: %s" % (path, e)) from e
        if not hasattr(module, "pictures"):
            continue  # a helper module shared by the drawing modules
        try:
            pictures = module.pictures()
        except Exception as e:
            raise PictureError("%s: pictures() failed: %s" % (path, e)) from e
        for name, picture in pictures.items():
            if name in found:
                raise PictureError("%s: %s is also drawn in %s" % (path, name, found[name][0]))
            found[name] = (path, picture)
    return found


def colour_table(rows):
    """The colours of the rows in order of first use, and colour -> index."""
    palette, index = [], {}
    for row in rows:
        for c in row:
            if c not in index:
                index[c] = len(palette)
                palette.append(c)
    return palette, index


class Prepared:
    """A checked picture: palette, index rows, and which pixels are opaque."""

    def __init__(self, name, entry, rgb_rows, opaque):
        self.name = name
        self.entry = entry
        self.rgb_rows = rgb_rows  # transparent pixels already in the key colour
        self.opaque = opaque  # rows of bool
        self.width, self.height = entry.size

    def palette_and_indices(self):
        palette, index = colour_table(self.rgb_rows)
        limit = 1 << self.entry.bits
        if len(palette) > limit:
            raise PictureError("%s: %d colours, but a %d-bit picture holds at most %d"
                               % (self.name, len(palette), self.entry.bits, limit))
        return palette, [[index[c] for c in row] for row in self.rgb_rows]

    def bitmap(self):
        palette, indices = self.palette_and_indices()
        return bmp.write_bmp(indices, palette, self.entry.bits, self.entry.compression)

    def mask_bitmap(self):
        return mask_bitmap(self.opaque)


def mask_bitmap(opaque):
    """1-bit mask: black (0) where opaque, white (1) where transparent."""
    rows = [[0 if o else 1 for o in row] for row in opaque]
    return bmp.write_bmp(rows, [(0, 0, 0), (255, 255, 255)], 1, "none")


def _colour(value, where):
    if (not isinstance(value, tuple) or len(value) != 3
            or not all(isinstance(c, int) and 0 <= c <= 255 for c in value)):
        raise PictureError("%s: %r is not an (r, g, b) colour" % (where, value))
    return value


def prepare(name, path, picture):
    where = "%s: %s" % (path, name)
    entry = catalogue.PICTURES.get(name)
    if entry is None:
        raise PictureError("%s: not a catalogue picture" % where)
    size = tuple(picture.get("size", ()))
    if size != entry.size:
        raise PictureError("%s: size %s, the catalogue says %s" % (where, size, entry.size))
    if (picture.get("bits"), picture.get("compression")) != (entry.bits, entry.compression):
        raise PictureError("%s: %s bits %s, the catalogue says %d bits %s"
                           % (where, picture.get("bits"), picture.get("compression"),
                              entry.bits, entry.compression))
    if bool(picture.get("masked", False)) != entry.masked:
        raise PictureError("%s: masked must be %s" % (where, entry.masked))
    width, height = entry.size
    rows = picture.get("pixels")
    if not isinstance(rows, list) or len(rows) != height or any(
            not isinstance(r, list) or len(r) != width for r in rows):
        raise PictureError("%s: pixels must be %d rows of %d entries" % (where, height, width))
    key = _colour(tuple(picture.get("key", catalogue.KEY_COLOUR)), where + " key")
    opaque = [[c is not None for c in row] for row in rows]
    rgb = []
    for y, row in enumerate(rows):
        out = []
        for x, c in enumerate(row):
            if c is None:
                out.append(key)
                continue
            c = _colour(tuple(c) if isinstance(c, list) else c, "%s pixel (%d, %d)" % (where, x, y))
            if c == key:
                raise PictureError("%s: pixel (%d, %d) is the key colour %s but opaque"
                                   % (where, x, y, key))
            out.append(c)
        rgb.append(out)
    has_transparency = not all(all(row) for row in opaque)
    if entry.masked and opaque[0][0]:
        raise PictureError("%s: pixel (0, 0) must be transparent" % where)
    if entry.key_pixel is not None:
        kx, ky = entry.key_pixel
        if opaque[ky][kx]:
            raise PictureError("%s: pixel (%d, %d) must be transparent (it gives the key colour)"
                               % (where, kx, ky))
    transparency_allowed = (entry.masked or entry.key_pixel is not None
                            or name in catalogue.ICON_PICTURES
                            or name in catalogue.DERIVED_MASKS.values()
                            or any(name in frames for frames in catalogue.SHARED_SILHOUETTE.values()))
    if has_transparency and not transparency_allowed:
        raise PictureError("%s: has transparent pixels but is drawn opaque" % where)
    return Prepared(name, entry, rgb, opaque)


def icon_image(prepared):
    """One image of an icon file: header with doubled height, full colour
    table, colour rows, then the 1-bit AND rows (1 = transparent)."""
    bits = prepared.entry.bits
    rows = [[c if o else (0, 0, 0) for c, o in zip(r, m)]
            for r, m in zip(prepared.rgb_rows, prepared.opaque)]
    palette, index = colour_table(rows)
    if len(palette) > (1 << bits):
        raise PictureError("%s: too many colours for a %d-bit icon" % (prepared.name, bits))
    palette += [(0, 0, 0)] * ((1 << bits) - len(palette))
    xor = b"".join(bmp.row_bytes([index[c] for c in row], bits) for row in reversed(rows))
    mask = b"".join(bmp.row_bytes([0 if o else 1 for o in row], 1)
                    for row in reversed(prepared.opaque))
    header = struct.pack("<IiiHHIIiiII", 40, prepared.width, 2 * prepared.height, 1, bits, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    return header + table + xor + mask


def icon_file(images):
    """An .ico file image from prepared pictures."""
    blobs = [icon_image(p) for p in images]
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for p, blob in zip(images, blobs):
        colours = 16 if p.entry.bits == 4 else 0
        out += struct.pack("<BBBBHHII", p.width % 256, p.height % 256, colours, 0, 1,
                           p.entry.bits, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def build_all(directory):
    """Collects everything the folder draws. Returns (resources, prepared):
    resources is a list of (NAME, type, bytes); prepared maps NAME to its
    Prepared picture (for contact sheets)."""
    drawn = load_modules(directory)
    prepared, derived = {}, {}
    for name, (path, picture) in sorted(drawn.items()):
        if "mask_of" in picture:
            if name not in catalogue.DERIVED_MASKS:
                raise PictureError("%s: %s is not a derived mask" % (path, name))
            if picture["mask_of"] != catalogue.DERIVED_MASKS[name]:
                raise PictureError("%s: %s must be the mask of %s"
                                   % (path, name, catalogue.DERIVED_MASKS[name]))
            derived[name] = path
            continue
        prepared[name] = prepare(name, path, picture)

    resources = []
    for name, p in prepared.items():
        if name in catalogue.ICON_PICTURES:
            continue
        resources.append((name, "BITMAP", p.bitmap()))
        if p.entry.masked:
            resources.append(("M" + name, "BITMAP", p.mask_bitmap()))
    for name, path in derived.items():
        source = catalogue.DERIVED_MASKS[name]
        if source not in prepared:
            raise PictureError("%s: %s needs %s, which is not drawn" % (path, name, source))
        silhouette = prepared[source].opaque
        for frame in catalogue.SHARED_SILHOUETTE.get(name, []):
            if frame in prepared and prepared[frame].opaque != silhouette:
                raise PictureError("%s: %s does not share %s's silhouette" % (path, frame, source))
        resources.append((name, "BITMAP", mask_bitmap(silhouette)))
    for group, members in catalogue.ICON_GROUPS.items():
        present = [prepared[m] for m in members if m in prepared]
        if present:
            resources.append((group, "ICON", icon_file(present)))
    return resources, prepared
