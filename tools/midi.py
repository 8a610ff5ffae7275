"""Standard MIDI Files: a type 1 writer and a reader for the tests.

A track is a list of (tick, message bytes) in any order; the writer sorts them
(note-offs before note-ons at the same tick), turns ticks into delta times and
closes each track with its end-of-track event.
"""
import struct

DRUM_CHANNEL = 9  # channel 10 as musicians count


class MidiError(Exception):
    pass


def varlen(value):
    """A MIDI variable-length quantity."""
    if value < 0:
        raise MidiError("negative delta time")
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def meta(kind, data):
    return bytes((0xFF, kind)) + varlen(len(data)) + data


def tempo(bpm):
    return meta(0x51, struct.pack(">I", int(round(60_000_000 / bpm)))[1:])


def time_signature(numerator, denominator):
    power = denominator.bit_length() - 1
    return meta(0x58, bytes((numerator, power, 24, 8)))


def key_signature(sharps, minor=False):
    return meta(0x59, struct.pack(">bB", sharps, 1 if minor else 0))


def track_name(name):
    return meta(0x03, name.encode("ascii"))


def note_on(channel, pitch, velocity):
    return bytes((0x90 | channel, pitch, velocity))


def note_off(channel, pitch):
    return bytes((0x80 | channel, pitch, 0))


def program(channel, number):
    return bytes((0xC0 | channel, number))


def control(channel, number, value):
    return bytes((0xB0 | channel, number, value))


def _order(event):
    tick, message = event
    status = message[0]
    if status == 0xFF:
        rank = 0  # meta first
    elif status & 0xF0 in (0xB0, 0xC0):
        rank = 1  # set-up before notes
    elif status & 0xF0 == 0x80:
        rank = 2  # a note ends before the next one at the same tick starts
    else:
        rank = 3
    return (tick, rank)


def track_chunk(events):
    body = bytearray()
    now = 0
    for tick, message in sorted(events, key=_order):
        body += varlen(tick - now) + message
        now = tick
    body += varlen(0) + meta(0x2F, b"")
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def write_smf(tracks, division=480):
    """A type 1 file image: tracks[0] is the conductor track."""
    for events in tracks:
        for tick, message in events:
            if message[0] & 0xF0 in (0x80, 0x90) and not (0 <= message[1] < 128 and message[2] < 128):
                raise MidiError("note or velocity out of range at tick %d" % tick)
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), division)
    return header + b"".join(track_chunk(t) for t in tracks)


class Smf:
    """What a test needs to know about a file: format, division, tempo map,
    and every note as (start tick, end tick, channel, pitch, velocity) with its
    track index; programs per channel; track names."""

    def __init__(self):
        self.format = self.division = None
        self.tempos = []  # (tick, microseconds per quarter)
        self.time_signatures = []  # (tick, numerator, denominator)
        self.notes = []  # (start, end, channel, pitch, velocity, track)
        self.programs = {}  # channel -> program
        self.names = []
        self.end_tick = 0

    def seconds(self, tick):
        """Time of a tick through the tempo map."""
        tempos = sorted(self.tempos) or [(0, 500000)]
        if tempos[0][0] != 0:
            tempos.insert(0, (0, 500000))
        total, last_tick, last_tempo = 0.0, 0, tempos[0][1]
        for t, us in tempos[1:]:
            if t >= tick:
                break
            total += (t - last_tick) * last_tempo / 1e6 / self.division
            last_tick, last_tempo = t, us
        return total + (tick - last_tick) * last_tempo / 1e6 / self.division

    def length_seconds(self):
        return self.seconds(self.end_tick)


def _read_varlen(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def read_smf(data):
    if data[:4] != b"MThd":
        raise MidiError("not a Standard MIDI File")
    size, fmt, count, division = struct.unpack_from(">IHHH", data, 4)
    smf = Smf()
    smf.format, smf.division = fmt, division
    pos = 8 + size
    for index in range(count):
        if data[pos:pos + 4] != b"MTrk":
            raise MidiError("track %d is missing" % index)
        length = struct.unpack_from(">I", data, pos + 4)[0]
        p, end = pos + 8, pos + 8 + length
        tick, status, open_notes, name = 0, None, {}, ""
        while p < end:
            delta, p = _read_varlen(data, p)
            tick += delta
            if data[p] & 0x80:
                status = data[p]
                p += 1
            if status == 0xFF:
                kind = data[p]
                n, p = _read_varlen(data, p + 1)
                payload = data[p:p + n]
                p += n
                if kind == 0x51:
                    smf.tempos.append((tick, int.from_bytes(payload, "big")))
                elif kind == 0x58:
                    smf.time_signatures.append((tick, payload[0], 1 << payload[1]))
                elif kind == 0x03:
                    name = payload.decode("ascii", "replace")
                elif kind == 0x2F:
                    break
                continue
            if status in (0xF0, 0xF7):
                n, p = _read_varlen(data, p)
                p += n
                continue
            kind, channel = status & 0xF0, status & 0x0F
            width = 1 if kind in (0xC0, 0xD0) else 2
            args = data[p:p + width]
            p += width
            if kind == 0x90 and args[1] > 0:
                open_notes.setdefault((channel, args[0]), []).append((tick, args[1]))
            elif kind in (0x80, 0x90):
                started = open_notes.get((channel, args[0]))
                if started:
                    start, velocity = started.pop(0)
                    smf.notes.append((start, tick, channel, args[0], velocity, index))
            elif kind == 0xC0:
                smf.programs[channel] = args[0]
        if any(open_notes.values()):
            raise MidiError("track %d leaves notes sounding" % index)
        smf.names.append(name)
        smf.end_tick = max(smf.end_tick, tick)
        pos = end
    return smf
