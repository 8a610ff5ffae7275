"""The four built themes: well-formed type 1 files of the stated length with
melody, harmony, bass and drums; and, when FluidSynth is installed, rendered
through TimGM6mb: of that length, audible throughout, never clipped.

usage: test_music.py BUILD_DIR
"""
import array
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import wave

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import midi  # noqa: E402
import score  # noqa: E402

BUILD_DIR = None
SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
# Theme number -> (beats per bar, minor key).
THEMES = {1: (4, False), 2: (4, False), 3: (4, True), 4: (3, False)}


def load(n):
    with open(os.path.join(BUILD_DIR, "zendrikss.%d" % n), "rb") as f:
        return f.read()


def key_signature(data):
    pos = data.find(b"\xff\x59\x02")
    return (int.from_bytes(data[pos + 3:pos + 4], "big", signed=True), data[pos + 4] == 1)


class Themes(unittest.TestCase):
    def test_structure_and_length(self):
        for n, (beats, minor) in THEMES.items():
            with self.subTest(theme=n):
                data = load(n)
                smf = midi.read_smf(data)
                self.assertEqual(smf.format, 1)
                self.assertEqual(smf.time_signatures[0][1:], (beats, 4))
                self.assertEqual(key_signature(data)[1], minor)
                self.assertTrue(60 <= smf.length_seconds() <= 180, smf.length_seconds())
                channels = {note[2] for note in smf.notes}
                self.assertIn(midi.DRUM_CHANNEL, channels)
                self.assertGreaterEqual(len(channels - {midi.DRUM_CHANNEL}), 3)

    def test_parts_keep_to_their_registers(self):
        for n in THEMES:
            with self.subTest(theme=n):
                smf = midi.read_smf(load(n))
                by_track = {}
                for start, end, channel, pitch, velocity, track in smf.notes:
                    by_track.setdefault(track, []).append(pitch)
                melody, bass = by_track[1], None
                for track, pitches in by_track.items():
                    if "bass" in smf.names[track].lower() or "tuba" in smf.names[track].lower():
                        bass = pitches
                self.assertIsNotNone(bass, "no bass part")
                # Melody in the singing range, bass below it, and they do not cross.
                self.assertTrue(55 <= min(melody) and max(melody) <= 96, (min(melody), max(melody)))
                self.assertTrue(28 <= min(bass) and max(bass) <= 57, (min(bass), max(bass)))
                self.assertLess(max(bass), min(melody))
                # A tune, not a drone: it moves by steps and leaps over a real range.
                self.assertGreaterEqual(max(melody) - min(melody), 12)
                self.assertGreaterEqual(len(set(melody)), 8)


class Notation(unittest.TestCase):
    def test_bars_must_fill_the_meter(self):
        with self.assertRaisesRegex(score.ScoreError, "bar 2"):
            score.parse("C4:h. | D4:h |", 3)

    def test_ties_chords_and_accents(self):
        notes = score.parse("@60 C4:h~ C4:q | >E4+G4:e' r:e r:h |", 3)
        self.assertEqual([(n.start, n.length, n.pitch, n.velocity) for n in notes],
                         [(0.0, 3.0, 60, 60), (3.0, 0.5, 64, 78), (3.0, 0.5, 67, 78)])
        self.assertEqual(notes[2].gate, 0.5)

    def test_round_trip_through_the_file(self):
        song = score.Song("t", tempo=120, meter=(3, 4))
        song.voice("Tune", 0, 73, "C5:q D5:q E5:q |")
        smf = midi.read_smf(song.to_midi())
        self.assertEqual([(s, e, p) for s, e, _, p, _, _ in smf.notes],
                         [(0, 442, 72), (480, 922, 74), (960, 1402, 76)])
        self.assertAlmostEqual(smf.length_seconds(), 3.0)


def levels(path, window=0.5):
    """RMS of each window of a rendered file, 0..1."""
    with wave.open(path) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        samples = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    step = int(rate * window) * channels
    out = []
    for i in range(0, len(samples) - step + 1, step):
        chunk = samples[i:i + step]
        out.append((sum(x * x for x in chunk) / len(chunk)) ** 0.5 / 32768.0)
    return out, rate, max(abs(x) for x in samples) / 32768.0


@unittest.skipUnless(shutil.which("fluidsynth") and os.path.exists(SOUNDFONT),
                     "FluidSynth or the TimGM6mb sound font is not installed")
class Rendered(unittest.TestCase):
    def test_audible_throughout(self):
        with tempfile.TemporaryDirectory() as tmp:
            for n in THEMES:
                with self.subTest(theme=n):
                    smf = midi.read_smf(load(n))
                    out = os.path.join(tmp, "theme%d.wav" % n)
                    subprocess.run(["fluidsynth", "-ni", "-F", out, "-r", "22050", SOUNDFONT,
                                    os.path.join(BUILD_DIR, "zendrikss.%d" % n)],
                                   check=True, capture_output=True)
                    rms, _, peak = levels(out)
                    self.assertLess(peak, 0.99, "clipped")
                    typical = sorted(rms)[len(rms) // 2]
                    self.assertGreater(typical, 0.003, "nearly silent")
                    # It sounds for as long as the file says (a faint release
                    # tail after the last note does not count).
                    audible = max(i for i, level in enumerate(rms) if level > typical * 0.05)
                    self.assertAlmostEqual((audible + 1) * 0.5, smf.length_seconds(), delta=5.0)
                    # No gap of two seconds or more anywhere before the final bars.
                    quiet, longest = 0, 0
                    for level in rms[:int((smf.length_seconds() - 4.0) / 0.5)]:
                        quiet = quiet + 1 if level < typical * 0.1 else 0
                        longest = max(longest, quiet)
                    self.assertLess(longest * 0.5, 2.0, "a silent gap")


if __name__ == "__main__":
    BUILD_DIR = sys.argv.pop(1)
    unittest.main()
