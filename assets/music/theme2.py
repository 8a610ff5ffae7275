"""Theme 2, "Outward Bound": a bright adventure march in C. Trumpet tune,
brass off-beats, tuba on the strong beats, snare and bass drum; a gentler
trio in F for French horn, then the tune returns with glockenspiel.

Form: fanfare (4 bars), A (16), B in A minor (8), A2 (8), trio (16),
A (8), coda (4). The fanfare and the tune with bells open it, the part every
flight plays.
"""
from score import Note, Song, chord_bass, chord_pitches, chord_root

FANFARE_CHORDS = "C | C | G7 | G7 |"
A1_CHORDS = "C | C | F | C | Dm | G7 | C | G7 |"
A2_CHORDS = "C | C | F | F#dim | C/G | G7 | C | C |"
B_CHORDS = "Am | E7 | Am | E7 | F | C/E | D7 | G7 |"
TRIO_CHORDS = "F | F | C7 | C7 | C7 | C7 | F | F | F | F7 | Bb | Bbm6 | F/C | C7 | F | G7 |"
CODA_CHORDS = "C | F G7 | C | C |"
CHORDS = (FANFARE_CHORDS + A1_CHORDS + A2_CHORDS + B_CHORDS + A2_CHORDS + TRIO_CHORDS
          + A1_CHORDS + CODA_CHORDS)

FANFARE = ("@96 C5:e' C5:e' C5:e' G4:e' C5:q E5:q | G5:q. E5:e C5:q G4:q |"
           "A4:e' B4:e' C5:e' D5:e' E5:e' F5:e' G5:e' A5:e' | G5:h r:q G4:q |")
# The tune: a dotted step up, a leap to the fifth, the same a fourth higher.
A1 = ("@92 C5:q. D5:e E5:q C5:q | G5:h E5:q C5:q | A5:q. G5:e F5:q A5:q | G5:h. r:q |"
      "F5:q. E5:e D5:q F5:q | F5:q D5:q B4:q G4:q | C5:q E5:q G5:q E5:q | D5:h. G4:q |")
A2_CORE = ("@96 C5:q. D5:e E5:q C5:q | G5:h C6:q G5:q | A5:q. B5:e C6:q A5:q | A5:h. F#5:q |"
           "G5:q E5:q C6:q G5:q | F5:q D5:q B4:q D5:q | C5:h. r:q |")
TO_B = "r:q E5:q' G5:q' B5:q' |"
TO_TRIO = "C5:q' G4:q' C5:q' r:q |"
# B: the minor turn, longer lines, up to the high D.
B = ("@90 C6:h B5:q A5:q | G#5:h. E5:q | A5:q B5:q C6:q E6:q | D6:h. B5:q |"
     "C6:q. A5:e F5:q A5:q | G5:q. E5:e C5:q E5:q | F#5:q A5:q D6:q C6:q | B5:h. G4:q |")
TRIO_FANFARE = "@90 G4:e' G4:e' G4:e' G4:e' B4:q' D5:q' |"
CODA = ("@100 C6:q. G5:e E5:q G5:q | A5:q F5:q D5:q B4:q |"
        "C5:e' E5:e' G5:e' C6:e' E6:q' r:q | >C6:q' r:q >C5:q' r:q |")

TRUMPET = (FANFARE + A1 + A2_CORE + TO_B + B + A2_CORE + TO_TRIO
           + "r:w |" * 15 + TRIO_FANFARE + A1 + CODA)

# The trio tune, for horn: broad and singing, a sigh on the B flat minor.
TRIO = ("@84 A4:h. C5:q | F5:h. E5:q | D5:q C5:q Bb4:q G4:q | C5:w |"
        "G4:h. Bb4:q | E5:h. D5:q | C5:q A4:q F4:q A4:q | C5:w |"
        "A4:h. C5:q | Eb5:h. D5:q | D5:q. C5:e Bb4:q D5:q | Db5:h. Bb4:q |"
        "A4:q C5:q F5:q A5:q | G5:h. E5:q | F5:w | r:w |")
HORN = "r:w |" * 36 + TRIO + "r:w |" * 12

# The bells double the tune's first and last statements: every flight starts
# the theme from its top, so the opening carries the brightest sound.
GLOCKENSPIEL = ("r:w |" * 4 + A1.replace("@92", "@64") + "r:w |" * 40 + A1.replace("@92", "@70")
                + CODA.replace("@100", "@74"))

MARCH_BAR = "@96 kick+snare:e @58 snare:s snare:s @70 snare:e snare:e @90 kick+snare:e @58 snare:s snare:s @70 snare:e snare:e |"
CRASH_BAR = "@104 crash+kick+snare:e @58 snare:s snare:s @70 snare:e snare:e @90 kick+snare:e @58 snare:s snare:s @70 snare:e snare:e |"
ROLL_BAR = "@60 snare:s snare:s snare:s snare:s @70 snare:s snare:s snare:s snare:s @80 snare:s snare:s snare:s snare:s @92 snare:s snare:s snare:s snare:s |"
TRIO_BAR = "@70 kick:q @54 stick:q @64 kick:q @54 stick:q |"


def phrase(bars):
    """A crash to open the phrase, then the march beat."""
    return CRASH_BAR + MARCH_BAR * (bars - 1)


DRUMS = (
    "@104 crash+kick:q r:q r:h | @96 kick:q r:q r:h |" + ROLL_BAR * 2
    + phrase(8) + phrase(8)  # A
    + phrase(8)  # B
    + phrase(8)  # A2
    + TRIO_BAR * 7 + "@70 kick:q @54 stick:q @64 kick:q @80 snare:e snare:e |" + TRIO_BAR * 7 + ROLL_BAR
    + phrase(8)  # A
    + CRASH_BAR + MARCH_BAR + MARCH_BAR + "@110 crash+kick:q r:q crash+kick:q r:q |"
)

TRIO_BARS = range(36, 52)


def offbeats(start, length, symbol, bar):
    """Short brass chords on beats two and four; held chords in the fanfare;
    the coda's last bar hits with the tune."""
    tones = chord_pitches(symbol, 58)
    if bar < 4:
        return [Note(start, length, p, 84, 0.9) for p in tones]
    if bar == 63:
        return [Note(start + b, 1.0, p, 100, 0.5) for b in (0.0, 2.0) for p in tones]
    velocity = 60 if bar in TRIO_BARS else 76
    notes = []
    for k in range(int(length)):
        if int(start + k) % 2 == 1:
            notes += [Note(start + k, 1.0, p, velocity, 0.55) for p in tones]
    return notes


def tuba(start, length, symbol, bar):
    """The bass note on the chord's first beat, the fifth two beats later."""
    bass = chord_bass(symbol, 34)
    root = chord_root(symbol, 34)
    fifth = root + 7 if root + 7 <= 46 else root - 5
    return [Note(start + k, 1.0, bass if k == 0 else fifth, 90, 0.7)
            for k in range(0, int(length), 2)]


def song():
    s = Song("Outward Bound", tempo=116, meter=(4, 4), key=(0, False))
    s.voice("Trumpet", 0, 56, TRUMPET, gate=0.9, volume=104, pan=60, reverb=45)
    s.accompaniment("Brass", 1, 61, CHORDS, offbeats, volume=86, pan=80, reverb=45)
    s.accompaniment("Tuba", 2, 58, CHORDS, tuba, volume=100, pan=56, reverb=35)
    s.voice("French horn", 4, 60, HORN, gate=0.95, volume=108, pan=44, reverb=55)
    s.voice("Glockenspiel", 3, 9, GLOCKENSPIEL, gate=0.9, volume=80, pan=90, reverb=50)
    s.voice("Drums", 9, 0, DRUMS, volume=84, reverb=35)
    s.slow_to(62 * 4, 100)
    return s
