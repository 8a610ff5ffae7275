"""The spoken effects can be made out: a speech recogniser, choosing between
each phrase and a list of decoys through noise 10 dB below the voice, hears
at least three of the four right.

usage: test_voices.py SOUND_DIR
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import recognise  # noqa: E402
import wav  # noqa: E402

SOUND_DIR = None


@unittest.skipUnless(recognise.available(), "needs pocketsphinx, pocketsphinx-en-us and sox")
class Voices(unittest.TestCase):
    def test_most_voices_are_made_out(self):
        heard = recognise.score(SOUND_DIR)
        wrong = {name: said for name, said in heard.items() if said != recognise.PHRASES[name]}
        self.assertLessEqual(len(wrong), 1, "heard instead: %r" % wrong)

    def test_the_decoys_do_not_win_on_silence(self):
        # A recogniser that picks some phrase for anything would pass the
        # test above by luck now and then.
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "quiet.wav")
            with open(path, "wb") as f:
                f.write(wav.encode([0.0] * 11025, 11025))
            said = recognise.choose(path, list(recognise.PHRASES.values()) + recognise.DECOYS)
        self.assertNotIn(said, recognise.PHRASES.values())


if __name__ == "__main__":
    SOUND_DIR = sys.argv.pop(1)
    unittest.main()
