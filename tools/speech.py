"""Spoken phrases for the voice effects, from the espeak-ng synthesizer.

The recipes shape the raw voice further (band limits, ring modulation); this
module only gets a clean, trimmed recording at the rate asked for.
"""
import os
import shutil
import struct
import subprocess
import tempfile

import synth


class SpeechError(Exception):
    pass


def _espeak():
    exe = shutil.which("espeak-ng")
    if not exe:
        raise SpeechError("espeak-ng is not installed; the voice effects are made with it "
                          "(apt-get install espeak-ng)")
    return exe


def _read_pcm16(path):
    with open(path, "rb") as f:
        blob = f.read()
    pos, rate, data = 12, None, None
    while pos + 8 <= len(blob):
        tag, size = blob[pos:pos + 4], struct.unpack_from("<I", blob, pos + 4)[0]
        if tag == b"fmt ":
            _fmt, channels, rate, _br, _align, bits = struct.unpack_from("<HHIIHH", blob, pos + 8)
            if channels != 1 or bits != 16:
                raise SpeechError("espeak-ng wrote %d channels of %d bits" % (channels, bits))
        elif tag == b"data":
            data = blob[pos + 8:pos + 8 + min(size, len(blob) - pos - 8)]
        pos += 8 + size + (size % 2)
    if rate is None or data is None:
        raise SpeechError("espeak-ng wrote no usable WAV file")
    count = len(data) // 2
    return rate, [v / 32768.0 for v in struct.unpack("<%dh" % count, data[:count * 2])]


def _trim(signal, threshold=0.01):
    loud = [i for i, x in enumerate(signal) if abs(x) > threshold]
    if not loud:
        raise SpeechError("espeak-ng produced silence")
    return signal[loud[0]:loud[-1] + 1]


def speak(text, rate, voice="en-gb", speed=150, pitch=50, pitch_range=None, longest=None):
    """The phrase at the given rate, silence trimmed. pitch_range ("x-low" ..
    "x-high") flattens or livens the intonation. If longest (seconds) is given,
    the speed goes up until the phrase fits."""
    exe = _espeak()
    for _attempt in range(6):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "voice.wav")
            args = [exe, "-v", voice, "-s", str(int(speed)), "-p", str(pitch), "-w", out]
            if pitch_range:
                args += ["-m", '<speak><prosody range="%s">%s</prosody></speak>' % (pitch_range, text)]
            else:
                args.append(text)
            result = subprocess.run(args, capture_output=True, text=True)
            if result.returncode != 0:
                raise SpeechError("espeak-ng failed: %s" % result.stderr.strip())
            source_rate, signal = _read_pcm16(out)
        signal = _trim(signal)
        seconds = len(signal) / source_rate
        if longest is None or seconds <= longest:
            return synth.resample(signal, source_rate, rate)
        speed = speed * seconds / longest * 1.03
    raise SpeechError("cannot fit %r into %.2f s" % (text, longest))
