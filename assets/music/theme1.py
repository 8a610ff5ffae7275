"""Theme 1, "Drift": slow space ambient in D with a Lydian lift (the E major
chord over D). Warm pad, a harp twinkling through the chords, a vibraphone
tune that floats above, a fretless bass, and hushed cymbals and shaker.

Form: intro (1 bar), B (8), A (8), A' (8), outro (4). Every flight starts
the theme from its top, so it opens with its widest part, the B tune, with
the whole band in from the first bar.
"""
from score import Note, Song, chord_bass, chord_pitches

CHORDS = (
    # intro
    "Dmaj7 |"
    # B
    "Gmaj7 | F#m7 | Em7 | Bm7 | Gmaj7 | A/G | F#m7 - B7 - | Em7 - A7sus4 - |"
    # A
    "Dmaj7 | E/D | Bm7 | Gmaj7 | Dmaj7 | E/D | Bm7 | A7sus4 - A - |"
    # A'
    "Dmaj7 | E/D | Bm7 | Gmaj7 | Em7 | A7sus4 | Dmaj7 | E/D |"
    # outro
    "Gmaj7 | Gm6 | Dmaj7 | Dmaj7 |"
)

MELODY = (
    # intro: a lead-in to the high B
    "@84 r:h D5:q F#5:q |"
    # B: high and wide, then home through B7 and A
    "@92 B5:h. A5:q | F#5:h E5:q C#5:q | D5:h. E5:q | F#5:w |"
    "G5:q F#5:q D5:h | E5:h. C#5:q | C#5:h D#5:h | E5:h D5:h |"
    # A: a rising call and a falling answer
    "@84 r:q A4:q F#5:h | E5:h. B4:q | D5:h C#5:q B4:q | F#5:w |"
    "r:q A4:q A5:h | G#5:h F#5:q E5:q | F#5:h. D5:q | E5:h C#5:h |"
    # A': the call again, reaching further, settling on F#
    "@86 r:q A4:q F#5:q A5:q | B5:h G#5:q E5:q | F#5:h D5:q B4:q | D5:q E5:q F#5:h |"
    "G5:h. F#5:q | E5:h D5:q E5:q | F#5:w~ | F#5:h E5:h |"
    # outro: a darker turn (G minor) before the last D
    "@78 D5:h B4:h | Bb4:h. A4:q | A4:w~ | A4:w |"
)

DRUMS = (
    "@64 triangle:h @56 shaker:q shaker:q |"
    + "@66 crash+softkick:q @56 shaker:e shaker:e @62 ride:q @56 shaker:e shaker:e |"
    + "@72 softkick+ride:q @56 shaker:e shaker:e @62 ride:q @56 shaker:e shaker:e |" * 7
    + "@56 bell+softkick:q @56 shaker:e shaker:e @62 ride:q @56 shaker:e shaker:e |"
    + "@72 softkick+ride:q @56 shaker:e shaker:e @62 ride:q @56 shaker:e shaker:e |" * 7
    + "@62 crash+softkick:q @56 shaker:e shaker:e @62 ride:q @56 shaker:e shaker:e |"
    + "@72 softkick+ride:q @56 shaker:e shaker:e @62 ride:q @56 shaker:e shaker:e |" * 7
    + "@52 ride:w | @46 ride:w | @60 triangle:w | r:w |"
)


def pad(start, length, symbol, bar):
    return [Note(start, length, p, 58, 1.0) for p in chord_pitches(symbol, 57)]


def harp(start, length, symbol, bar):
    """Chord tones rising then falling in eighths."""
    tones = chord_pitches(symbol, 62)
    line = tones + [tones[0] + 12] + list(reversed(tones[1:]))
    count = int(length / 0.5)
    return [Note(start + 0.5 * k, 0.5, line[k % len(line)], 58 if k % 4 else 68, 1.6)
            for k in range(count)]


def bass(start, length, symbol, bar):
    return [Note(start, length, chord_bass(symbol, 38), 72, 0.98)]


def song():
    s = Song("Drift", tempo=63, meter=(4, 4), key=(2, False))
    s.voice("Vibraphone", 0, 11, MELODY, gate=1.0, volume=104, reverb=80, chorus=30)
    s.accompaniment("Warm pad", 1, 89, CHORDS, pad, volume=78, reverb=90, chorus=60)
    s.accompaniment("Harp", 3, 46, CHORDS, harp, volume=70, pan=84, reverb=80)
    s.accompaniment("Fretless bass", 2, 35, CHORDS, bass, volume=92, reverb=40)
    s.voice("Percussion", 9, 0, DRUMS, volume=80, reverb=70)
    s.slow_to(27 * 4, 56)
    return s
