"""A small score notation for the music in assets/music/, and the song model
that turns it into a Standard MIDI File.

Notes are written as PITCH:DURATION, bars closed with "|":

    "E5:q D5:e C5:e G4:h | C5+E5:h. r:q |"

- pitch: C4 is middle C (60); sharps "#", flats "b"; several joined with "+"
  sound together; "r" is a rest. On the drum part, names from DRUMS.
- duration: w h q e s (whole to sixteenth), t (a third of a beat), or a
  number of beats; "." makes it half as long again.
- suffixes: "~" ties into the next note of the same pitch, "'" plays it short.
- "@NN" sets the velocity of the notes that follow; ">" before a note
  accents it.
Every bar must add up to the meter; a mistake is reported with its bar.

Chords for accompaniment patterns are written as symbols, one bar per "|",
the bar shared evenly between its symbols, "-" holding the one before:

    "Dmaj7 | E/D | Bm7 - Gmaj7 - |"
"""
import re

import midi

TICKS = 480  # per quarter note

DURATIONS = {"w": 4.0, "h": 2.0, "q": 1.0, "e": 0.5, "s": 0.25, "t": 1.0 / 3.0}
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# General MIDI percussion (channel 10).
DRUMS = {
    "kick": 36, "softkick": 35, "stick": 37, "snare": 38, "clap": 39, "esnare": 40,
    "tom1": 41, "hat": 42, "tom2": 43, "pedal": 44, "tom3": 45, "ohat": 46,
    "tom4": 47, "tom5": 48, "crash": 49, "tom6": 50, "ride": 51, "china": 52,
    "bell": 53, "tamb": 54, "splash": 55, "cowbell": 56, "crash2": 57,
    "ride2": 59, "bongo": 60, "lowbongo": 61, "conga": 63, "timbale": 65,
    "cabasa": 69, "shaker": 70, "claves": 75, "block": 76, "lowblock": 77,
    "cuica": 79, "triangle": 81, "mtriangle": 80,
}

CHORD_TYPES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11),
    "m7": (0, 3, 7, 10), "dim": (0, 3, 6), "dim7": (0, 3, 6, 9), "m7b5": (0, 3, 6, 10),
    "aug": (0, 4, 8), "sus4": (0, 5, 7), "sus2": (0, 2, 7), "7sus4": (0, 5, 7, 10),
    "add9": (0, 4, 7, 14), "madd9": (0, 3, 7, 14), "6": (0, 4, 7, 9), "m6": (0, 3, 7, 9),
    "9": (0, 4, 7, 10, 14), "maj9": (0, 4, 7, 11, 14), "m9": (0, 3, 7, 10, 14),
    "mmaj7": (0, 3, 7, 11),
}


class ScoreError(Exception):
    pass


def pitch(name):
    """MIDI number of a note name such as "C4", "F#3" or "Bb5"."""
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise ScoreError("%r is not a note" % name)
    value = NOTE_INDEX[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + value


def duration(text):
    m = re.fullmatch(r"([whqest]|\d+(?:\.\d+)?)(\.?)", text)
    if not m:
        raise ScoreError("%r is not a duration" % text)
    base = DURATIONS[m.group(1)] if m.group(1) in DURATIONS else float(m.group(1))
    return base * (1.5 if m.group(2) else 1.0)


class Note:
    def __init__(self, start, length, pitch_, velocity, gate):
        self.start, self.length, self.pitch = start, length, pitch_
        self.velocity, self.gate = velocity, gate


def parse(text, bar_beats, drums=False, velocity=80, gate=0.92):
    """Notes of a voice: list of Note, times in beats from the start."""
    notes, open_ties = [], {}
    beat, bar_start, bar_number = 0.0, 0.0, 1
    for token in text.replace("|", " | ").split():
        if token == "|":
            if abs((beat - bar_start) - bar_beats) > 1e-6:
                raise ScoreError("bar %d holds %.3g beats, not %g" % (bar_number, beat - bar_start, bar_beats))
            bar_start, bar_number = beat, bar_number + 1
            continue
        if token.startswith("@"):
            velocity = int(token[1:])
            continue
        accent = token.startswith(">")
        token = token.lstrip(">")
        tie = token.endswith("~")
        short = token.rstrip("~").endswith("'")
        token = token.rstrip("~").rstrip("'")
        if ":" not in token:
            raise ScoreError("bar %d: %r has no duration" % (bar_number, token))
        names, dur = token.rsplit(":", 1)
        length = duration(dur)
        if names != "r":
            for name in names.split("+"):
                if drums:
                    if name not in DRUMS:
                        raise ScoreError("bar %d: unknown drum %r" % (bar_number, name))
                    p = DRUMS[name]
                else:
                    p = pitch(name)
                v = min(127, velocity + (18 if accent else 0))
                if p in open_ties:
                    note = open_ties.pop(p)
                    note.length = beat + length - note.start
                else:
                    note = Note(beat, length, p, v, 0.5 if short else gate)
                    notes.append(note)
                if tie:
                    open_ties[p] = note
        beat += length
    if open_ties:
        raise ScoreError("a tie at the end leads nowhere")
    if abs(beat - bar_start) > 1e-6:
        raise ScoreError("the last bar (%d) is not closed with |" % bar_number)
    return notes


def chord_pitches(symbol, low):
    """Chord tones in close position, the lowest at or above low; a slash
    bass (C/G) is not included (see chord_bass)."""
    name = symbol.split("/")[0]
    m = re.fullmatch(r"([A-G][#b]?)(.*)", name)
    if not m or m.group(2) not in CHORD_TYPES:
        raise ScoreError("%r is not a chord" % symbol)
    root = pitch(m.group(1) + "0") % 12
    tones = []
    for interval in CHORD_TYPES[m.group(2)]:
        p = root + interval
        while p < low:
            p += 12
        while p >= low + 12 + (interval >= 12) * 12:
            p -= 12
        tones.append(p)
    return sorted(set(tones))


def chord_bass(symbol, low):
    """The bass note of a chord (its slash note if it has one), at or above low."""
    name = symbol.split("/")[1] if "/" in symbol else re.match(r"[A-G][#b]?", symbol).group(0)
    p = pitch(name + "0")
    while p < low:
        p += 12
    return p


def chord_root(symbol, low):
    return chord_bass(symbol.split("/")[0], low)


def progression(text, bar_beats):
    """(start beat, length, symbol, bar index) for each chord."""
    out = []
    for index, bar in enumerate(b for b in text.split("|") if b.strip()):
        slots = bar.split()
        width = bar_beats / len(slots)
        for k, symbol in enumerate(slots):
            if symbol == "-":
                if k == 0:
                    raise ScoreError("bar %d starts with -" % (index + 1))
                start, length, prev, _ = out[-1]
                out[-1] = (start, length + width, prev, index)
            else:
                out.append((index * bar_beats + k * width, width, symbol, index))
    return out


class Part:
    def __init__(self, name, channel, program, notes, volume=100, pan=64, reverb=40, chorus=0):
        self.name, self.channel, self.program = name, channel, program
        self.notes, self.volume, self.pan = notes, volume, pan
        self.reverb, self.chorus = reverb, chorus


class Song:
    def __init__(self, title, tempo, meter=(4, 4), key=(0, False)):
        self.title, self.tempo, self.meter, self.key = title, tempo, meter, key
        self.bar_beats = meter[0] * 4.0 / meter[1]
        self.parts = []
        self.tempo_changes = []  # (beat, bpm)

    def voice(self, name, channel, program, text, velocity=80, gate=0.92, **mix):
        """A part written out note by note."""
        notes = parse(text, self.bar_beats, drums=channel == midi.DRUM_CHANNEL,
                      velocity=velocity, gate=gate)
        self.parts.append(Part(name, channel, program, notes, **mix))

    def accompaniment(self, name, channel, program, chords, pattern, **mix):
        """A part played from chord symbols: pattern(start, length, symbol,
        bar) returns Notes for one chord."""
        notes = []
        for start, length, symbol, bar in progression(chords, self.bar_beats):
            notes.extend(pattern(start, length, symbol, bar))
        self.parts.append(Part(name, channel, program, notes, **mix))

    def slow_to(self, beat, bpm):
        self.tempo_changes.append((beat, bpm))

    def to_midi(self):
        def tick(beat):
            return int(round(beat * TICKS))
        end = max(n.start + n.length for p in self.parts for n in p.notes)
        conductor = [(0, midi.track_name(self.title)),
                     (0, midi.time_signature(*self.meter)),
                     (0, midi.key_signature(*self.key)),
                     (0, midi.tempo(self.tempo))]
        conductor += [(tick(b), midi.tempo(bpm)) for b, bpm in self.tempo_changes]
        conductor.append((tick(end + self.bar_beats), midi.meta(0x01, b"fine")))
        tracks = [conductor]
        for part in self.parts:
            ch = part.channel
            events = [(0, midi.track_name(part.name)),
                      (0, midi.control(ch, 7, part.volume)),
                      (0, midi.control(ch, 10, part.pan)),
                      (0, midi.control(ch, 91, part.reverb)),
                      (0, midi.control(ch, 93, part.chorus))]
            if ch != midi.DRUM_CHANNEL:
                events.append((0, midi.program(ch, part.program)))
            for n in part.notes:
                on = tick(n.start)
                off = max(on + 1, tick(n.start + n.length * n.gate))
                events.append((on, midi.note_on(ch, n.pitch, n.velocity)))
                events.append((off, midi.note_off(ch, n.pitch)))
            tracks.append(events)
        return midi.write_smf(tracks, TICKS)
