"""The built effects, checked with sox: format, length, level, and the hum's
loop seam.

usage: test_sounds.py SOUND_DIR
"""
import cmath
import math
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
                self.assertGreater(stat["RMS     amplitude"], 0.04, "nearly silent")
                if name != "HUM":  # a bed under the music: checked below
                    self.assertGreater(peak, 0.5, "too quiet")

    def test_hum_loops_without_a_click(self):
        _, _, _, data = wav.read(self.path("HUM"))
        seam = abs(data[-1] - data[0])
        typical = max(abs(data[i + 1] - data[i]) for i in range(len(data) - 1))
        self.assertLessEqual(seam, max(2, typical))

    def test_engine_sounds_are_heard_at_once(self):
        # They play only as long as the ship takes to (de)materialise, often
        # under a second: no lead-in, and most of their strength in the
        # first half second; after it, no sudden swell (6 dB in a tenth of a
        # second) that a stop would cut.
        for name in ("LANDING", "TAKEOFF"):
            with self.subTest(sound=name):
                rate, _, _, data = wav.read(self.path(name))
                signal = [(b - 128) / 128.0 for b in data]
                step = rate // 20

                def rms(k):
                    part = signal[k * step:(k + 1) * step]
                    return math.sqrt(sum(x * x for x in part) / len(part))
                windows = [rms(k) for k in range(len(signal) // step)]
                loudest = max(windows[:8 * 20])  # the landing's thud comes after
                self.assertGreater(windows[0], 0.25 * loudest, "a lead-in: the first 50 ms are quiet")
                self.assertGreater(max(windows[:10]), 0.6 * loudest, "the first half second is weak")
                tenths = [math.sqrt((a * a + b * b) / 2) for a, b in zip(windows[::2], windows[1::2])]
                for k in range(5, 8 * 10):
                    self.assertLess(tenths[k], 2.0 * tenths[k - 1] + 0.01, "a swell at %.1f s" % (k / 10))

    def test_hum_sits_under_the_music_where_small_speakers_carry_it(self):
        _, _, _, data = wav.read(self.path("HUM"))
        signal = [(b - 128) / 128.0 for b in data]
        n = len(signal)
        self.assertLessEqual(abs(data[0] - 128), 1, "the loop starts off a zero crossing")
        rms = math.sqrt(sum(x * x for x in signal) / n)
        # The themes open at about -20 dBFS RMS: the hum a little under them.
        self.assertTrue(0.055 < rms < 0.11, "hum RMS %.3f" % rms)
        self.assertLess(max(abs(x) for x in signal), 0.4)
        # The loop is periodic, so its spectrum lies on the bins of its length.
        seconds = n / catalogue.SOUNDS["HUM"].rate
        def energy(k):
            w = cmath.exp(-2j * math.pi * k / n)
            acc, z = 0j, 1 + 0j
            for x in signal:
                acc += x * z
                z *= w
            return abs(acc) ** 2
        band = sum(energy(k) for k in range(int(110 * seconds), int(222 * seconds) + 1))
        total = sum(x * x for x in signal) * n / 2  # Parseval, positive bins only
        self.assertGreater(band / total, 0.4, "little of the hum lies between 110 and 220 Hz")


if __name__ == "__main__":
    SOUND_DIR = sys.argv.pop(1)
    unittest.main()
