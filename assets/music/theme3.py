"""Theme 3, "Something in the Dark": a tense, mysterious piece in E minor.
A plucked bass ostinato and a heartbeat on the low tom, tremolo strings
underneath, an oboe tune with the raised seventh (D sharp) and a flat
second (F) for unease, voices joining in the middle.

Form: intro (2 bars), A' (8), B (8), A (8), coda (4). Every flight starts
the theme from its top, so the tune comes in after two bars of the
heartbeat, in its highest form and with the voices, and the plainer A
answers later.
"""
from score import Note, Song, chord_pitches, chord_root

CHORDS = (
    "Em | B7 |"  # intro
    "Em | Em | Am | Am | C | F | B7 | Em |"  # A'
    "Am | Em | F | B7 | C | Am | F#m7b5 | B7 |"  # B
    "Em | Em | Am | Am | C | B7 | Em | B7 |"  # A
    "Em | C | B7 | Em |"  # coda
)

OBOE = (
    "r:w | r:h. B4:q |"
    # A': rising from the fifth to the high C, to a close on E
    "@86 E5:q B4:q E5:q G5:q | B5:h. A5:e G5:e | C6:h. B5:q | A5:w |"
    "G5:q. F#5:e E5:q G5:q | F5:h. E5:q | D#5:q E5:q F#5:q A5:q | G5:h E5:h |"
    # B: pressing, the F natural darkening it
    "@88 A5:h. G5:e F#5:e | G5:h B4:h | A5:q. G5:e F5:q E5:q | D#5:w |"
    "G5:q. A5:e B5:q G5:q | C6:h. B5:q | A5:q G5:q F#5:q E5:q | D#5:h. B4:q |"
    # A: the tune lower and plainer, sinking back to the dominant
    "@78 r:q B4:q E5:q F#5:q | G5:h. F#5:e E5:e | C5:h. B4:q | A4:w |"
    "E5:q. F#5:e G5:q E5:q | D#5:h F#5:h | E5:q B4:q G4:q B4:q | A4:h. r:q |"
    # coda: the opening figure once more, fading
    "@70 r:q B4:q E5:q F#5:q | G5:w | F#5:h D#5:h | E5:w |"
)

HEART = "@80 tom1:e @66 tom1:q. r:h |"
A_BAR = "@80 tom1:e @66 tom1:e @44 cabasa:e cabasa:e @54 stick:e @44 cabasa:e cabasa:e @50 stick:e |"
B_BAR = "@88 tom1:e @72 tom1:e @50 cabasa:e @64 tom3:e @58 stick:e @50 cabasa:e @68 tom3:e @64 tom2:e |"
OPEN_A = "@62 ride2+tom1:e @66 tom1:e @44 cabasa:e cabasa:e @54 stick:e @44 cabasa:e cabasa:e @50 stick:e |"
OPEN_B = "@70 crash+tom1:e @72 tom1:e @50 cabasa:e @64 tom3:e @58 stick:e @50 cabasa:e @68 tom3:e @64 tom2:e |"

DRUMS = (
    HEART * 2
    + OPEN_B.replace("crash", "ride2") + B_BAR * 7
    + OPEN_B + B_BAR * 6 + "@90 tom3:e tom3:e tom2:e tom2:e tom1:e tom1:e tom1:e tom1:e |"
    + OPEN_A + A_BAR * 7
    + HEART * 3 + "@84 tom1:q r:q r:h |"
)


def ostinato(start, length, symbol, bar):
    """Plucked eighths: root, root, fifth, root, third, root, fifth, root."""
    root, third, fifth = chord_pitches(symbol, chord_root(symbol, 40))[:3]
    if bar == 29:
        return [Note(start, length, root, 90, 0.9)]
    figure = [root, root, fifth, root, third, root, fifth, root]
    return [Note(start + 0.5 * k, 0.5, figure[k % 8], 92 if k % 4 == 0 else 72, 0.6)
            for k in range(int(length / 0.5))]


def tremolo(start, length, symbol, bar):
    velocity = 56 if bar < 2 else 66 if bar < 10 else 70 if bar < 18 else 58
    return [Note(start, length, p, velocity, 1.0) for p in chord_pitches(symbol, 52)]


def voices(start, length, symbol, bar):
    """Voices over A' and B only, high and soft."""
    if not 2 <= bar < 18:
        return []
    return [Note(start, length, p, 54, 1.0) for p in chord_pitches(symbol, 64)]


def song():
    s = Song("Something in the Dark", tempo=76, meter=(4, 4), key=(1, True))
    s.voice("Oboe", 0, 68, OBOE, gate=0.96, volume=104, pan=58, reverb=70)
    s.accompaniment("Tremolo strings", 1, 44, CHORDS, tremolo, volume=88, pan=76, reverb=70)
    s.accompaniment("Voices", 3, 53, CHORDS, voices, volume=74, pan=40, reverb=90)
    s.accompaniment("Plucked bass", 2, 32, CHORDS, ostinato, volume=100, pan=64, reverb=40)
    s.voice("Percussion", 9, 0, DRUMS, volume=92, reverb=60)
    s.slow_to(26 * 4, 68)
    return s
