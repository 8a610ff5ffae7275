"""RIFF PCM WAV files: mono, 8-bit unsigned, as the effects are stored."""
import struct


def encode(signal, rate):
    """signal: floats -1..1 (clipped beyond)."""
    data = bytes(max(0, min(255, int(round(128 + 127 * x)))) for x in signal)
    pad = b"\x00" if len(data) % 2 else b""
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", len(data)) + data + pad)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def read(path):
    """(rate, channels, bits, sample bytes) of a PCM WAV file."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError("%s is not a WAV file" % path)
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(blob):
        tag, size = blob[pos:pos + 4], struct.unpack_from("<I", blob, pos + 4)[0]
        chunk = blob[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", chunk)
        elif tag == b"data":
            data = chunk
        pos += 8 + size + (size % 2)
    if fmt is None or data is None:
        raise ValueError("%s has no fmt or data chunk" % path)
    return fmt[2], fmt[1], fmt[5], data
