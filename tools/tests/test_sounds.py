"""The built effects, checked with sox: format, length, level, and the hum's
loop seam.

usage: test_sounds.py SOUND_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import catalogue  # noqa: E402
import wav  # noqa: E402

SOUND_DIR = None


def sox_info(path):
    text = subprocess.run(["sox", "--i", path], check=True, capture_output=True, text=True).stdout
    fields = dict(re.findall(r"^(.*?)\s*:\s*(.*)$", text, re.M))
    return fields


def sox_stat(path):
    text = subprocess.run(["sox", path, "-n", "stat"], check=True, capture_output=True,
                          text=True).stderr
    return {k.strip(): float(v) for k, v in re.findall(r"^(.*?):\s+(-?[\d.]+)\s*$", text, re.M)}


@unittest.skipUnless(shutil.which("sox"), "sox is not installed")
class BuiltEffects(unittest.TestCase):
    def path(self, name):
        return os.path.join(SOUND_DIR, name + ".wav")

    def test_every_effect_is_built(self):
        missing = [n for n in catalogue.SOUNDS if not os.path.exists(self.path(n))]
        self.assertEqual(missing, [])

    def test_format_length_and_level(self):
        for name, entry in catalogue.SOUNDS.items():
            if not os.path.exists(self.path(name)):
                continue
            with self.subTest(sound=name):
                info = sox_info(self.path(name))
                self.assertEqual(info["Channels"], "1")
                self.assertEqual(info["Sample Rate"], str(entry.rate))
                self.assertEqual(info["Precision"], "8-bit")
                self.assertIn("Unsigned", info["Sample Encoding"])
                stat = sox_stat(self.path(name))
                self.assertAlmostEqual(stat["Length (seconds)"], entry.seconds,
                                       delta=entry.seconds * 0.02)
                peak = max(stat["Maximum amplitude"], -stat["Minimum amplitude"])
                self.assertLess(peak, 0.995, "clipped")
                self.assertGreater(peak, 0.5, "too quiet")
                self.assertGreater(stat["RMS     amplitude"], 0.04, "nearly silent")

    def test_hum_loops_without_a_click(self):
        _, _, _, data = wav.read(self.path("HUM"))
        seam = abs(data[-1] - data[0])
        typical = max(abs(data[i + 1] - data[i]) for i in range(len(data) - 1))
        self.assertLessEqual(seam, max(2, typical))


if __name__ == "__main__":
    SOUND_DIR = sys.argv.pop(1)
    unittest.main()
