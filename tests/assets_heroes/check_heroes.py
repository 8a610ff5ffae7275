"""Checks the travellers' pictures against what the scenes expect of them:
sizes and formats, colour budgets, transparent corners, feet on the ground,
a blink patch that fits every walking frame, and eyes where the glance
pixels land."""
import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("ZENDRIK_SOURCE_DIR", os.path.join(HERE, "..", ".."))
MODULE = os.path.join(SOURCE, "assets", "pictures", "heroes.py")
KEY = (255, 0, 255)

module_spec = importlib.util.spec_from_file_location("heroes", MODULE)
heroes = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(heroes)
PICTURES = heroes.pictures()

WALK = ["WALK1", "STAND", "WALK2", "REACH"]
MIRRORED = ["WALK1R", "STANDR", "WALK2R"]
PEEP = ["PEEP%d" % k for k in range(1, 7)]
# blink corner, glance eyes, glance row, pupil shift
FACES = {"4": ((49, 11), (30, 36), 16, 2), "8": ((45, 9), (23, 30), 12, 1)}


def names(v):
    return ["OSK" + v + n for n in WALK + MIRRORED + PEEP + ["BLINK"]] + ["HEAD" + v]


def lightness(c):
    return (c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000


class HeroPictures(unittest.TestCase):
    def test_catalogue_names_and_formats(self):
        expected = set(names("4") + names("8"))
        self.assertEqual(set(PICTURES), expected)
        for name, pic in PICTURES.items():
            with self.subTest(name=name):
                w, h = pic["size"]
                if "PEEP" in name:
                    self.assertEqual((w, h), (62, 99))
                elif "BLINK" in name:
                    self.assertEqual((w, h), (13, 8))
                elif name.startswith("HEAD"):
                    self.assertEqual((w, h), (36, 36))
                else:
                    self.assertEqual((w, h), (100, 120))
                self.assertEqual((pic["bits"], pic["compression"]), (4, "rle4"))
                sprite = name.startswith("OSK") and "BLINK" not in name
                self.assertEqual(bool(pic.get("masked")), sprite)
                rows = pic["pixels"]
                self.assertEqual(len(rows), h)
                self.assertTrue(all(len(r) == w for r in rows))

    def test_colours_fit_sixteen_with_the_key(self):
        for name, pic in PICTURES.items():
            with self.subTest(name=name):
                flat = [c for r in pic["pixels"] for c in r]
                colours = {c for c in flat if c is not None}
                self.assertNotIn(KEY, colours)
                for c in colours:
                    self.assertEqual(len(c), 3)
                    self.assertTrue(all(isinstance(v, int) and 0 <= v <= 255 for v in c))
                has_key = any(c is None for c in flat)
                self.assertLessEqual(len(colours) + has_key, 16)
                if pic.get("masked"):
                    self.assertIsNone(pic["pixels"][0][0])
                else:
                    self.assertFalse(has_key, "opaque picture with holes")

    def test_walkers_stand_on_the_bottom_row(self):
        for v in "48":
            for n in WALK + MIRRORED:
                with self.subTest(name=n, hero=v):
                    rows = PICTURES["OSK" + v + n]["pixels"]
                    filled = [y for y, r in enumerate(rows) if any(c is not None for c in r)]
                    self.assertEqual(filled[-1], 119)
                    self.assertLessEqual(filled[0], 25, "figure should fill its cell")

    def test_planted_foot_stays_put(self):
        """The departure and the console room show a stride frame at 0, 1, 2
        and the standing frame at 3, 7 px, the next stride at 11; a visitor
        walking left shows them at 0..3 and 4, 8 px, the next at 12. Where
        the sole touches the ground in the middle of each hold, the front
        heel must land where the standing heel will be, and the back toe must
        leave where the standing toe was, within a pixel."""
        def ground(name):
            row = PICTURES[name]["pixels"][119]
            xs = [x for x, c in enumerate(row) if c is not None]
            return min(xs), max(xs)
        for v in "48":
            stand = ground("OSK" + v + "STAND")
            stand_r = ground("OSK" + v + "STANDR")
            for n in ("WALK1", "WALK2"):
                with self.subTest(hero=v, name=n):
                    lo, hi = ground("OSK" + v + n)
                    self.assertLessEqual(abs((lo + 1) - (stand[0] + 5)), 1, "front heel slides")
                    self.assertLessEqual(abs((hi + 12) - (stand[1] + 5)), 1, "back toe slides")
                    lo, hi = ground("OSK" + v + n + "R")
                    self.assertLessEqual(abs((hi - 1.5) - (stand_r[1] - 6)), 1, "front heel slides")
                    self.assertLessEqual(abs((lo - 13.5) - (stand_r[0] - 6)), 1, "back toe slides")

    def test_mirrored_frames_share_the_outline_but_not_the_light(self):
        for v in "48":
            for n in ("WALK1", "STAND", "WALK2"):
                with self.subTest(name=n, hero=v):
                    a = PICTURES["OSK" + v + n]["pixels"]
                    b = PICTURES["OSK" + v + n + "R"]["pixels"]
                    self.assertEqual([[c is None for c in reversed(r)] for r in a],
                                     [[c is None for c in r] for r in b])
                    self.assertNotEqual([list(reversed(r)) for r in a], b)

    def test_blink_fits_every_walking_frame(self):
        """The patch is drawn over any walking frame, so the face around the
        eyes must be the same in all of them and the patch must match it
        except where the eyes close."""
        for v, ((bx, by), _, _, _) in FACES.items():
            blink = PICTURES["OSK" + v + "BLINK"]["pixels"]
            frames = [PICTURES["OSK" + v + n]["pixels"] for n in WALK]
            for y in range(8):
                for x in range(13):
                    under = {f[by + y][bx + x] for f in frames}
                    with self.subTest(hero=v, x=x, y=y):
                        self.assertEqual(len(under), 1, "face differs between frames")
                        self.assertIsNotNone(under.pop(), "blink patch off the face")
            changed = [(x, y) for y in range(8) for x in range(13)
                       if blink[y][x] != frames[1][by + y][bx + x]]
            self.assertTrue(8 <= len(changed) <= 16, (v, changed))
            # Every white of the open eyes is covered by lid, and the lids
            # stay on the eyes: no change more than a row below an eye.
            whites = [(x, y) for y in range(8) for x in range(13)
                      if lightness(frames[1][by + y][bx + x]) > 235]
            self.assertTrue(whites, v)
            for x, y in whites:
                self.assertLess(lightness(blink[y][x]), 235, ("eye left open", v, x, y))
            eye_rows = {y for x, y in whites}
            for x, y in changed:
                self.assertTrue(y in eye_rows or y - 1 in eye_rows, ("off the eyes", v, x, y))

    def test_glance_lands_on_the_eyes(self):
        for v, (_, eyes, row, shift) in FACES.items():
            peep = PICTURES["OSK" + v + "PEEP1"]["pixels"]
            for e in eyes:
                with self.subTest(hero=v, eye=e):
                    self.assertLess(lightness(peep[row][e - shift]), 60, "pupil looks left")
                    for x in range(e - shift + 1, e + shift + 1):
                        self.assertGreater(lightness(peep[row][x]), 200)

    def test_peeping_draws_back_behind_the_door(self):
        for v in "48":
            counts = [sum(c is not None for r in PICTURES["OSK" + v + n]["pixels"] for c in r)
                      for n in PEEP]
            with self.subTest(hero=v, counts=counts):
                self.assertGreater(counts[0], 1500)
                self.assertEqual(counts, sorted(counts, reverse=True))
                self.assertEqual(counts[-1], 0, "the door shuts on the last frame")
            # while it slides out only columns right of 16 show; nothing of
            # the figure may pop up left of them afterwards but the hand
            peep = PICTURES["OSK" + v + "PEEP1"]["pixels"]
            self.assertTrue(all(c is None for r in peep for c in r[:12]))


if __name__ == "__main__":
    unittest.main()
