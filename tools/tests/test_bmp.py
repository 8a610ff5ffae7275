"""The bitmap writer against its own reader and against ImageMagick."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import bmp  # noqa: E402

MODES = [(1, "none"), (4, "none"), (4, "rle4"), (8, "none"), (8, "rle8")]


def sample_rows(width, height, colours, seed):
    """Rows mixing long runs, alternating pairs, short runs and noise, so every
    kind of run and the 255-pixel limit show up."""
    rng = random.Random(seed)
    rows = []
    for y in range(height):
        kind = y % 4
        if kind == 0:
            row = [(x // 7 + y) % colours for x in range(width)]
        elif kind == 1:
            row = [(y + x % 2) % colours for x in range(width)]
        elif kind == 2:
            row = [rng.randrange(colours) for _ in range(width)]
        else:
            row = [y % colours] * width
        rows.append(row)
    return rows


def sample_palette(colours, seed):
    rng = random.Random(seed)
    seen, palette = set(), []
    while len(palette) < colours:
        c = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        if c not in seen:
            seen.add(c)
            palette.append(c)
    return palette


def read_ppm(data):
    """RGB rows of a binary PPM (what ImageMagick writes for ppm:-)."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    assert fields[0] == b"P6" and fields[3] == b"255"
    px = data[pos:pos + width * height * 3]
    return [[tuple(px[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


class WriterAgainstReader(unittest.TestCase):
    def test_round_trip_every_mode(self):
        for bits, compression in MODES:
            colours = min(1 << bits, 200)
            for width, height in [(1, 1), (2, 3), (13, 8), (100, 120), (301, 9)]:
                with self.subTest(bits=bits, compression=compression, size=(width, height)):
                    rows = sample_rows(width, height, colours, width * height)
                    palette = sample_palette(colours, bits)
                    dib = bmp.read_bmp(bmp.write_bmp(rows, palette, bits, compression))
                    self.assertEqual((dib.width, dib.height, dib.bits, dib.compression),
                                     (width, height, bits, compression))
                    self.assertEqual(dib.rows, rows)

    def test_rle8_runs_and_codes(self):
        # A run of four, three pixels in absolute mode (padded), a run of three,
        # then end of bitmap.
        data = bmp.encode_rle([[1, 1, 1, 1, 2, 3, 4, 5, 5, 5]], 8)
        self.assertEqual(data.hex(), "0401" "0003020304" "00" "0305" "0001")

    def test_rle4_alternating_pairs_and_lines(self):
        # Bottom row first: an alternating run of six, end of line; then a
        # run of three, an absolute run of three (padded), end of bitmap.
        data = bmp.encode_rle([[7, 7, 7, 1, 2, 3], [4, 5, 4, 5, 4, 5]], 4)
        self.assertEqual(data.hex(), "0645" "0000" "0377" "0003" "1230" "0001")

    def test_too_many_colours_is_refused(self):
        with self.assertRaises(bmp.BmpError):
            bmp.write_bmp([[0]], [(k, 0, 0) for k in range(17)], 4, "rle4")


@unittest.skipUnless(shutil.which("convert"), "ImageMagick is not installed")
class AgainstImageMagick(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_imagemagick_decodes_our_files(self):
        for bits, compression in MODES:
            with self.subTest(bits=bits, compression=compression):
                colours = min(1 << bits, 200)
                rows = sample_rows(290, 37, colours, bits)
                palette = sample_palette(colours, bits + 1)
                path = os.path.join(self.dir, "ours_%d_%s.bmp" % (bits, compression))
                with open(path, "wb") as f:
                    f.write(bmp.write_bmp(rows, palette, bits, compression))
                ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                                     capture_output=True).stdout
                expected = [[palette[i] for i in row] for row in rows]
                self.assertEqual(read_ppm(ppm), expected)

    def test_we_decode_imagemagick_rle8(self):
        palette = sample_palette(150, 9)
        rows = sample_rows(277, 31, 150, 5)
        width, height = len(rows[0]), len(rows)
        ppm = os.path.join(self.dir, "source.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (width, height))
            f.write(bytes(c for row in rows for i in row for c in palette[i]))
        out = os.path.join(self.dir, "theirs.bmp")
        subprocess.run(["convert", ppm, "-type", "Palette", "-compress", "RLE", "BMP3:" + out],
                       check=True)
        with open(out, "rb") as f:
            dib = bmp.read_bmp(f.read())
        self.assertEqual((dib.bits, dib.compression), (8, "rle8"))
        self.assertEqual(dib.rgb_rows(), [[palette[i] for i in row] for row in rows])


if __name__ == "__main__":
    unittest.main()
