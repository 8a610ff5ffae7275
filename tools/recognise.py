"""How well a speech recogniser makes out the spoken effects: a forced
choice between each effect's phrase and a list of decoys.

usage: recognise.py SOUND_DIR   (prints each voice's choice)

The recogniser is pocketsphinx with its US English model. Each effect is
decoded against a grammar whose only sentences are the phrases below; the
sentence it picks is its answer. A voice made out is one whose answer is its
own phrase.

Each voice is heard through white noise 10 dB below its level while it
speaks, as over a fan or a room's murmur: plain synthesized speech at the
effects' rates is made out through it, speech smeared by echoes or stripped
of its consonants is not. The noise also fills the bands above the effects'
4 or 5.5 kHz, which the 16 kHz model would otherwise find empty; that alone
throws its decoding off, however clear the voice.
"""
import math
import os
import random
import shutil
import subprocess
import sys
import struct
import tempfile
import wave

MODEL = "/usr/share/pocketsphinx/model/en-us"
# How far the noise lies below the voice.
SNR_DB = float(os.environ.get("ZENDRIK_SNR_DB", "10"))
# Effect -> what it says, in the recogniser's spelling.
PHRASES = {
    "TOBOHELLO": "hello ready when you are",
    "VORRIK1": "halt",
    "VORRIK2": "identify yourself",
    "VORRIK3": "you are not authorized",
}
# Short commands and greetings of the same kinds, some of them close.
DECOYS = [
    "help", "hold it", "hello there", "go away", "stand still", "identify the ship",
    "who are you", "you are not alone", "turn around", "ready or not", "open the door",
    "all clear", "stop right there", "come with me", "we are here", "are you ready",
    "not now", "say your name", "you are free", "fire at will",
]


class RecogniserMissing(Exception):
    pass


def available():
    return shutil.which("pocketsphinx_continuous") and shutil.which("sox") and os.path.isdir(MODEL)


def _add_noise(source, target, snr_db):
    """White noise snr_db below the voice's level while it speaks (its
    loudest tenths of a second), always the same noise."""
    with wave.open(source, "rb") as w:
        count = w.getnframes()
        samples = list(struct.unpack("<%dh" % count, w.readframes(count)))
    tenth = 1600
    levels = sorted(sum(x * x for x in samples[k:k + tenth]) / tenth
                    for k in range(0, max(1, count - tenth + 1), tenth))
    speaking = levels[len(levels) // 2:] or [0.0]
    noise_rms = math.sqrt(sum(speaking) / len(speaking)) * 10 ** (-snr_db / 20.0)
    rng = random.Random(1)
    noisy = [max(-32768, min(32767, int(round(x + rng.gauss(0.0, noise_rms))))) for x in samples]
    with wave.open(target, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(16000)
        w.writeframes(struct.pack("<%dh" % count, *noisy))


def choose(wav_path, phrases, snr_db=SNR_DB):
    """The phrase the recogniser hears in wav_path ("" if none)."""
    if not available():
        raise RecogniserMissing("needs pocketsphinx, pocketsphinx-en-us and sox")
    with tempfile.TemporaryDirectory() as tmp:
        voice = os.path.join(tmp, "voice.wav")
        audio = os.path.join(tmp, "heard.wav")
        subprocess.run(["sox", wav_path, "-r", "16000", "-b", "16", "-e", "signed", "-c", "1", voice],
                       check=True, capture_output=True)
        _add_noise(voice, audio, snr_db)
        grammar = os.path.join(tmp, "choice.gram")
        with open(grammar, "w") as f:
            f.write("#JSGF V1.0;\ngrammar choice;\npublic <phrase> = %s;\n" % " | ".join(phrases))
        result = subprocess.run(
            ["pocketsphinx_continuous", "-infile", audio, "-jsgf", grammar,
             "-hmm", os.path.join(MODEL, "en-us"), "-dict", os.path.join(MODEL, "cmudict-en-us.dict"),
             "-logfn", os.devnull],
            capture_output=True, text=True, check=True)
    heard = [line.strip() for line in result.stdout.splitlines() if line.strip()]
    return " ".join(heard)


def score(sound_dir):
    """{effect: phrase heard} for every spoken effect."""
    candidates = list(PHRASES.values()) + DECOYS
    return {name: choose(os.path.join(sound_dir, name + ".wav"), candidates) for name in PHRASES}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    heard = score(argv[1])
    for name, said in heard.items():
        print("%-10s %-28s heard %r" % (name, PHRASES[name], said))
    print("made out: %d of %d" % (sum(heard[n] == PHRASES[n] for n in PHRASES), len(PHRASES)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
