"""Checks the visitors' drawings before they are built: the sizes and formats the program loads, the
colour limit of 4-bit pictures, transparency where the program expects it, and the points where the
companion's shot leaves and strikes."""
import importlib.util
import sys
import unittest

KEY = (255, 0, 255)

# name -> (size, bits, compression, masked)
EXPECTED = {
    "RENVORRIK": ((100, 120), 4, "none", True),
    "IMPVORRIK": ((100, 120), 4, "none", True),
    "RVORRIKD1": ((100, 120), 4, "rle4", True),
    "RVORRIKD2": ((100, 120), 4, "rle4", True),
    "RVORRIKD3": ((100, 120), 4, "rle4", True),
    "GAXWALK1": ((100, 120), 4, "none", True),
    "GAXSTAND": ((100, 120), 4, "none", True),
    "GAXWALK2": ((100, 120), 4, "none", True),
    "TOBOLEFT": ((100, 120), 4, "none", False),
    "TOBORIGHT": ((100, 120), 4, "none", False),
    "HEADR": ((36, 36), 4, "rle4", False),
}
KEYED = {"TOBOLEFT", "TOBORIGHT"}
SENTINELS = ["RENVORRIK", "IMPVORRIK", "RVORRIKD1", "RVORRIKD2", "RVORRIKD3"]


def load(path):
    spec = importlib.util.spec_from_file_location("visitors_pictures", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.pictures()


class VisitorPictures(unittest.TestCase):
    pictures = None

    def pixel(self, name, x, y):
        return self.pictures[name]["pixels"][y][x]

    def test_every_picture_has_the_size_and_format_the_program_loads(self):
        self.assertEqual(sorted(self.pictures), sorted(EXPECTED))
        for name, (size, bits, compression, masked) in EXPECTED.items():
            with self.subTest(name=name):
                pic = self.pictures[name]
                self.assertEqual((pic["size"], pic["bits"], pic["compression"], pic["masked"]),
                                 (size, bits, compression, masked))
                rows = pic["pixels"]
                self.assertEqual(len(rows), size[1])
                self.assertTrue(all(len(r) == size[0] for r in rows))

    def test_four_bit_pictures_keep_to_sixteen_colours_with_the_key(self):
        for name, pic in self.pictures.items():
            with self.subTest(name=name):
                colours = {KEY if c is None else c for row in pic["pixels"] for c in row}
                self.assertLessEqual(len(colours), 16)

    def test_transparent_corner_and_key_colour_unused_by_the_figure(self):
        for name, (_, _, _, masked) in EXPECTED.items():
            if not (masked or name in KEYED):
                continue
            with self.subTest(name=name):
                self.assertIsNone(self.pixel(name, 0, 0))
                self.assertNotIn(KEY, {c for row in self.pictures[name]["pixels"] for c in row})

    def test_portrait_is_opaque(self):
        self.assertTrue(all(c is not None for row in self.pictures["HEADR"]["pixels"] for c in row))

    def test_figures_stand_on_the_bottom_row(self):
        for name, (size, _, _, _) in EXPECTED.items():
            if size == (100, 120):
                with self.subTest(name=name):
                    self.assertTrue(any(c is not None for c in self.pictures[name]["pixels"][119]))

    def test_the_shot_strikes_the_sentinel_shell(self):
        for name in SENTINELS:
            for y in range(28, 35):
                with self.subTest(name=name, y=y):
                    self.assertIsNotNone(self.pixel(name, 34, y))

    def test_the_shot_leaves_from_the_companions_chest(self):
        for x, y in [(95, 79), (94, 79), (95, 78), (95, 80)]:
            self.assertIsNotNone(self.pixel("TOBOLEFT", x, y))
        # open air in front of the emitter, so the muzzle is at the chest's front
        self.assertIsNone(self.pixel("TOBOLEFT", 99, 79))

    def test_companion_pictures_face_opposite_ways(self):
        def weight_x(name):
            rows = self.pictures[name]["pixels"]
            top = [x for y in range(0, 60) for x in range(100) if rows[y][x] is not None]
            return sum(top) / len(top)
        # the head is the top of the picture: right of centre facing right, left of it facing left
        self.assertGreater(weight_x("TOBOLEFT"), 55)
        self.assertLess(weight_x("TOBORIGHT"), 45)


    def test_the_last_wreck_stage_is_burnt_black(self):
        def mean_lightness(name):
            cs = [c for r in self.pictures[name]["pixels"] for c in r if c is not None]
            return sum((c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000 for c in cs) / len(cs)
        self.assertGreater(mean_lightness("RVORRIKD1"), 70)
        self.assertLess(mean_lightness("RVORRIKD3"), 50)

    def test_soldier_walk_reads_as_walking(self):
        """The stride frames move the body as well as the short legs: above
        the legs their silhouette differs clearly from the standing one."""
        stand = self.pictures["GAXSTAND"]["pixels"]
        for name in ("GAXWALK1", "GAXWALK2"):
            walk = self.pictures[name]["pixels"]
            changed = sum((a is None) != (b is None) for ra, rb in zip(walk[:100], stand[:100]) for a, b in zip(ra, rb))
            with self.subTest(name=name):
                self.assertGreater(changed, 500)

    def test_soldier_planted_foot_stays_put(self):
        """A visitor shows a stride frame at 0..3 px and the standing frame at
        4 and 8 px (walking left), the next stride at 12: the front foot lands
        where the standing heel will be (the heel strikes first) and the
        back toe leaves where the standing toe was, within a pixel."""
        def ground(name):
            xs = [x for x, c in enumerate(self.pictures[name]["pixels"][119]) if c is not None]
            return min(xs), max(xs)
        toe, heel = ground("GAXSTAND")
        for name in ("GAXWALK1", "GAXWALK2"):
            lo, hi = ground(name)
            with self.subTest(name=name):
                self.assertLessEqual(abs((hi - 1.5) - (heel - 6)), 1, "front heel slides")
                self.assertLessEqual(abs((lo - 13.5) - (toe - 6)), 1, "back toe slides")

if __name__ == "__main__":
    VisitorPictures.pictures = load(sys.argv[1])
    unittest.main(argv=sys.argv[:1])
