"""Every picture and sound the program embeds, with the format it is stored in."""


class Picture:
    def __init__(self, name, size, bits, compression, masked=False, key_pixel=None):
        self.name = name
        self.size = size  # (width, height)
        self.bits = bits
        self.compression = compression
        self.masked = masked  # the pipeline adds "M" + name
        self.key_pixel = key_pixel  # drawn colour-keyed on the colour at this pixel


PICTURES = {}


def _add(name, size, bits, compression, masked=False, key_pixel=None):
    PICTURES[name] = Picture(name, size, bits, compression, masked, key_pixel)


for v in ("4", "8"):
    for pose in ("WALK1", "STAND", "WALK2", "REACH", "WALK1R", "STANDR", "WALK2R"):
        _add("OSK%s%s" % (v, pose), (100, 120), 4, "rle4", masked=True)
    for k in range(1, 7):
        _add("OSK%sPEEP%d" % (v, k), (62, 99), 4, "rle4", masked=True)
    _add("OSK%sBLINK" % v, (13, 8), 4, "rle4")
    _add("HEAD%s" % v, (36, 36), 4, "rle4")

for name in ("RENVORRIK", "IMPVORRIK", "GAXWALK1", "GAXSTAND", "GAXWALK2"):
    _add(name, (100, 120), 4, "none", masked=True)
for k in range(1, 4):
    _add("RVORRIKD%d" % k, (100, 120), 4, "rle4", masked=True)
_add("TOBOLEFT", (100, 120), 4, "none", key_pixel=(0, 0))
_add("TOBORIGHT", (100, 120), 4, "none", key_pixel=(0, 0))
_add("HEADR", (36, 36), 4, "rle4")

_add("ROOM", (450, 300), 8, "rle8")
for k in range(1, 7):
    _add("CONSOLE%d" % k, (156, 69), 8, "none")
for k in range(1, 4):
    _add("ROTOR%d" % k, (38, 46), 4, "rle4", key_pixel=(1, 1))
_add("PREVPIC", (152, 112), 8, "rle8")
_add("LOGO", (116, 116), 8, "none")
_add("INFO", (198, 103), 8, "none")
_add("TESTGLYPH", (32, 16), 4, "none")
_add("ICON32", (32, 32), 4, "none")
_add("ICON48", (48, 48), 8, "none")

# Pictures that are not drawn but derived: name -> the picture whose
# transparent pixels they mark.
DERIVED_MASKS = {"CONSOLEMASK": "CONSOLE1"}
# Frames that must share the derived mask's silhouette.
SHARED_SILHOUETTE = {"CONSOLEMASK": ["CONSOLE%d" % k for k in range(1, 7)]}

# The icon group and the pictures it is made of, in the order stored.
ICON_GROUPS = {"MAINICON": ["ICON32", "ICON48"]}
ICON_PICTURES = {p for group in ICON_GROUPS.values() for p in group}

KEY_COLOUR = (255, 0, 255)


class Sound:
    def __init__(self, name, rate, seconds):
        self.name, self.rate, self.seconds = name, rate, seconds


SOUNDS = {s.name: s for s in [
    Sound("HUM", 11025, 0.67),
    Sound("TOBOHELLO", 11025, 1.95),
    Sound("LANDING", 8000, 12.28),
    Sound("TAKEOFF", 8000, 12.85),
    Sound("TOBOSHOOT", 11025, 2.58),
    Sound("VORRIK1", 8000, 1.34),
    Sound("VORRIK2", 11025, 4.96),
    Sound("VORRIK3", 11025, 3.15),
]}
