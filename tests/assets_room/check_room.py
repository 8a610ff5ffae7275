"""Checks the console room's pictures against how the interlude moves things
over them: the console's collar hides the column's lower end at every
height, the ramp rises under the hero's feet as he climbs, the console stands
on the platform and the companion walks in front of it; and the dialog's
pictures keep their transparent and opaque parts where they must."""
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("ZENDRIK_SOURCE_DIR", os.path.join(HERE, "..", ".."))


def load(name):
    path = os.path.join(SOURCE, "assets", "pictures", name + ".py")
    source = importlib.util.spec_from_file_location("check_" + name, path)
    module = importlib.util.module_from_spec(source)
    source.loader.exec_module(module)
    return module


room = load("room")
dialog = load("dialog")
ROOM = room.pictures()
DIALOG = dialog.pictures()


def hero_path():
    """(x, y) of the hero's cell after each tick, as the interlude walks him."""
    x, y, frame, frame_ticks = -60, 122, 0, 0
    out = []
    for _ in range(201):
        stride = frame in (1, 3)
        frame_ticks += 1
        if frame_ticks > (1 if stride else 2):
            frame_ticks, frame = 0, (frame + 1) % 4
        x += 4 if stride else 1
        if 70 < x < 140 and y > 95:
            y -= 1
        out.append((x, y))
    return out


class RoomPictures(unittest.TestCase):
    def test_collar_hides_the_column_foot_at_every_height(self):
        # The column's lowest row is at y + 45 with y from 118 to 150, so the
        # console's top row must be opaque under all of its columns.
        for k in range(1, 7):
            rows = ROOM["CONSOLE%d" % k]["pixels"]
            for x in range(room.COLUMN_X, room.COLUMN_X + room.ROTOR_W):
                self.assertIsNotNone(rows[0][x - room.CONSOLE_X], "CONSOLE%d column %d" % (k, x))
        self.assertEqual(118 + room.ROTOR_H, room.CONSOLE_Y)

    def test_hero_passes_behind_the_column_not_through_it(self):
        """The rotor is drawn over the hero; no part of the column may be in
        the room picture where he is drawn over it, or he seems to walk
        through it. Where his head passes the column, the room shows wall."""
        top = min(y for x, y in hero_path() if x + 100 > room.COLUMN_X and x < room.COLUMN_X + room.ROTOR_W)
        head = top + 3
        column = {room.SHAFT, room.SHAFT_GLOW, room.SHAFT_GLOW2, room.SHAFT_DK, room.BRASS, room.BRASS_HI,
                  room.BRASS_DK, room.BRASS_GLINT}
        rows = ROOM["ROOM"]["pixels"]
        for y in range(head, room.CONSOLE_Y):
            for x in range(room.COLUMN_X - 12, room.COLUMN_X + room.ROTOR_W + 12):
                self.assertNotIn(rows[y][x], column, (x, y))

    def test_column_frames_are_keyed_on_their_open_corner(self):
        for k in range(1, 4):
            rows = ROOM["ROTOR%d" % k]["pixels"]
            self.assertIsNone(rows[1][1])
            colours = {c for r in rows for c in r if c is not None}
            self.assertLessEqual(len(colours) + 1, 16)

    def test_ramp_rises_under_the_hero_while_he_climbs(self):
        # Wherever he walks, his feet (cell row 119, about the cell's middle)
        # stay within a few pixels of the floor drawn there.
        for t, (x, y) in enumerate(hero_path()):
            feet = y + 119
            floor = 122 + 119 - room.ramp_height(x + 52)
            self.assertLessEqual(abs(feet - floor), 4, "tick %d at x %d" % (t, x))

    def test_console_stands_on_the_platform_and_the_companion_passes_in_front(self):
        base = room.CONSOLE_Y + room.CONSOLE_H - 1
        self.assertGreaterEqual(base, room.FLOOR_Y - room.RISE)
        self.assertLess(base, room.FRONT_Y - room.RISE)
        self.assertGreater(150 + 119, room.FRONT_Y)
        # and the hero, on the platform, walks behind the console's base
        self.assertLess(95 + 119, base)

    def test_consoles_share_one_silhouette_and_differ_in_their_lights(self):
        shapes = [[[c is None for c in r] for r in ROOM["CONSOLE%d" % k]["pixels"]] for k in range(1, 7)]
        self.assertTrue(all(s == shapes[0] for s in shapes))
        frames = [ROOM["CONSOLE%d" % k]["pixels"] for k in range(1, 7)]
        for a, b in zip(frames, frames[1:] + frames[:1]):
            self.assertNotEqual(a, b)


class DialogPictures(unittest.TestCase):
    def test_opaque_pictures_have_no_holes(self):
        for name in ("PREVPIC", "LOGO", "INFO", "TESTGLYPH"):
            with self.subTest(name=name):
                self.assertTrue(all(c is not None for r in DIALOG[name]["pixels"] for c in r))

    def test_labels_sit_on_plain_face_at_the_foot_of_logo_and_info(self):
        # the version and date labels cover these rows in the dialog
        for name, foot in (("LOGO", dialog.LOGO_FOOT), ("INFO", dialog.INFO_FOOT)):
            rows = DIALOG[name]["pixels"]
            with self.subTest(name=name):
                self.assertEqual({c for r in rows[foot:] for c in r}, {dialog.DIALOG_FACE})
                self.assertNotIn(dialog.DIALOG_FACE, rows[foot - 1])

    def test_still_pictures_show_the_ship_that_flies(self):
        """The preview, the logo, the About picture and the icons render the
        renderer's ship: faces in its pure blue ramp with black outlines,
        and a tall box, about one and a half times as high as wide."""
        for name, least in (("PREVPIC", 800), ("LOGO", 900), ("INFO", 400), ("ICON48", 400), ("ICON32", 150)):
            rows = DIALOG[name]["pixels"]
            ship = [(x, y) for y, r in enumerate(rows) for x, c in enumerate(r)
                    if c is not None and c[0] == 0 and c[1] == 0 and c[2] > 0]
            with self.subTest(name=name):
                self.assertGreater(len(ship), least)
                xs = [x for x, _ in ship]
                ys = [y for _, y in ship]
                ratio = (max(ys) - min(ys) + 1) / (max(xs) - min(xs) + 1)
                self.assertTrue(1.2 < ratio < 1.9, ratio)

    def test_icons_stand_on_a_transparent_ground(self):
        for name in ("ICON32", "ICON48"):
            rows = DIALOG[name]["pixels"]
            with self.subTest(name=name):
                for x, y in ((0, 0), (len(rows) - 1, 0)):
                    self.assertIsNone(rows[y][x])
                self.assertTrue(any(c is not None for r in rows for c in r))

    def test_test_glyph_has_a_normal_and_a_greyed_half(self):
        rows = DIALOG["TESTGLYPH"]["pixels"]
        left = {c for r in rows for c in r[:16]}
        right = {c for r in rows for c in r[16:]}
        self.assertNotEqual(left, right)
        # the disabled half is grey: no colour with a tint
        self.assertTrue(all(c[0] == c[1] == c[2] for c in right))


if __name__ == "__main__":
    unittest.main()
