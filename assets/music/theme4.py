"""Theme 4, "Lantern Waltz": a calm, wistful waltz in G. Piano on beats two
and three, a bass on the one, soft strings; the flute sings the tune and a
clarinet takes the middle part in E minor. The borrowed C minor chord gives
each phrase its sigh.

Form: intro (2 bars), A (16), B (16), A (16), coda (4), all in 3/4. Every
flight starts the theme from its top, so the flute comes in after two bars,
over the strings.
"""
from score import Note, Song, chord_bass, chord_pitches, chord_root

A_CHORDS = ("G | G | Bm | Bm | C | Cm | G | D7 |"
            "G | G | Bm | E7 | Am | Cm | G/D - D7 | G |")
B_CHORDS = ("Em | Em | Am | B7 | Em | C | Am | B7 |"
            "C | D | Bm | Em | Am | D7 | G | D7 |")
CHORDS = "G | D7 |" + A_CHORDS + B_CHORDS + A_CHORDS + "C | Cm | G | G |"

REST = "r:h. |"
# A: a rising arpeggio answered by a falling line; the E flat is the sigh.
A = ("@80 B4:q D5:q G5:q | F#5:h G5:q | D5:h. | B4:h A4:q |"
     "G4:q C5:q E5:q | Eb5:h D5:q | D5:q B4:q G4:q | A4:h. |"
     "B4:q D5:q G5:q | B5:h A5:q | F#5:h. | G#5:h E5:q |"
     "A5:q E5:q C5:q | Eb5:h. | D5:h C5:q | B4:h. |")
CODA = "@72 E5:q G5:q E5:q | Eb5:h C5:q | B4:h.~ | B4:h. |"
FLUTE = REST + "r:h D5:q |" + A.replace("@80", "@88") + REST * 16 + A.replace("@80", "@84") + CODA

# B: the clarinet, lower and yearning, in the relative minor.
B = ("@84 E5:h.~ | E5:q F#5:q G5:q | A5:h G5:q | F#5:h. |"
     "G5:q F#5:q E5:q | E5:h D5:q | C5:h. | B4:h. |"
     "E5:q G5:q C6:q | A5:h F#5:q | B5:h. | G5:h E5:q |"
     "C6:h A5:q | F#5:h D5:q | G5:h. | A5:q F#5:q D5:q |")
CLARINET = REST * 18 + B + REST * 20

BEAT = "@54 softkick:q @38 hat:q @34 hat:q |"
OPEN = "@56 softkick+triangle:q @38 hat:q @34 hat:q |"
B_BEAT = "@54 softkick:q @40 ride:q @36 ride:q |"
B_OPEN = "@56 softkick+triangle:q @40 ride:q @36 ride:q |"
DRUMS = (BEAT * 2
         + (OPEN + BEAT * 7) * 2
         + (B_OPEN + B_BEAT * 7) * 2
         + (OPEN + BEAT * 7) * 2
         + BEAT * 3 + "@48 triangle:h. |")


def piano(start, length, symbol, bar):
    """Chords on the second and third beats of each bar."""
    tones = chord_pitches(symbol, 55)
    notes = []
    for k in range(int(length)):
        beat = int(start + k) % 3
        if beat:
            notes += [Note(start + k, 1.0, p, 60 if beat == 1 else 52, 0.6) for p in tones]
    if bar == 53:
        notes = [Note(start, length, p, 56, 1.0) for p in tones]
    return notes


def strings(start, length, symbol, bar):
    """Held chords for warmth, softer under the flute's first tune."""
    velocity = 42 if bar < 18 else 48
    return [Note(start, length, p, velocity, 1.0) for p in chord_pitches(symbol, 62)]


def bass(start, length, symbol, bar):
    """The bass note on the one; in the second bar of a chord, its fifth."""
    p = chord_bass(symbol, 36)
    if bar % 2 == 1 and "/" not in symbol and length == 3:
        p = chord_root(symbol, 36) + 7
        if p > 50:
            p -= 12
    return [Note(start, min(length, 3.0), p, 80, 0.75)]


def song():
    s = Song("Lantern Waltz", tempo=100, meter=(3, 4), key=(1, False))
    s.voice("Flute", 0, 73, FLUTE, gate=0.95, volume=112, pan=56, reverb=65)
    s.voice("Clarinet", 4, 71, CLARINET, gate=0.95, volume=104, pan=72, reverb=65)
    s.accompaniment("Piano", 1, 0, CHORDS, piano, volume=84, pan=70, reverb=55)
    s.accompaniment("Strings", 3, 49, CHORDS, strings, volume=72, pan=40, reverb=80)
    s.accompaniment("Bass", 2, 32, CHORDS, bass, volume=96, reverb=40)
    s.voice("Percussion", 9, 0, DRUMS, volume=78, reverb=50)
    s.slow_to(50 * 3, 88)
    return s
