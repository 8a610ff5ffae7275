"""Small sound-synthesis kit for the effect recipes in assets/sounds/.

A signal is a list of floats, nominally -1..1, one per sample. Frequencies
and amplitudes may be numbers or lists (one value per sample).
"""
import math
import random

TAU = 2.0 * math.pi


def _at(value, i):
    return value[i] if isinstance(value, list) else value


def silence(n):
    return [0.0] * n


def _piecewise(points, n, rate, between):
    """A curve through (seconds, value) points, held flat before the first
    and after the last; between(t, (t0, v0), (t1, v1)) gives the values
    inside a segment."""
    out = []
    pts = sorted(points)
    k = 0
    for i in range(n):
        t = i / rate
        while k + 1 < len(pts) and pts[k + 1][0] <= t:
            k += 1
        if t <= pts[0][0]:
            out.append(pts[0][1])
        elif k + 1 >= len(pts):
            out.append(pts[-1][1])
        else:
            out.append(between(t, pts[k], pts[k + 1]))
    return out


def ramp(points, n, rate):
    """Piecewise-linear curve through (seconds, value) points, held flat
    before the first and after the last."""
    def linear(t, start, end):
        (t0, v0), (t1, v1) = start, end
        return v0 + (v1 - v0) * (t - t0) / (t1 - t0)
    return _piecewise(points, n, rate, linear)


def curve(points, n, rate, shape=2.0):
    """As ramp, but each segment eased (shape > 1 starts slow)."""
    def eased(t, start, end):
        (t0, v0), (t1, v1) = start, end
        u = (t - t0) / (t1 - t0)
        u = u ** shape if v1 > v0 else 1.0 - (1.0 - u) ** shape
        return v0 + (v1 - v0) * u
    return _piecewise(points, n, rate, eased)


def oscillator(freq, n, rate, shape="sine", phase=0.0):
    """A phase-accumulating oscillator, so gliding frequencies stay smooth."""
    out = []
    p = phase
    for i in range(n):
        if shape == "sine":
            out.append(math.sin(TAU * p))
        elif shape == "triangle":
            x = p % 1.0
            out.append(4.0 * x - 1.0 if x < 0.5 else 3.0 - 4.0 * x)
        elif shape == "saw":
            out.append(2.0 * (p % 1.0) - 1.0)
        elif shape == "square":
            out.append(1.0 if p % 1.0 < 0.5 else -1.0)
        else:
            raise ValueError("unknown shape " + shape)
        p += _at(freq, i) / rate
    return out


def harmonics(freq, n, rate, weights, phase=0.0):
    """Additive tone: weights[k] is the level of harmonic k + 1; harmonics
    above the Nyquist frequency are left out."""
    out = [0.0] * n
    p = phase
    nyquist = rate / 2.0
    for i in range(n):
        f = _at(freq, i)
        s = 0.0
        for k, w in enumerate(weights):
            if f * (k + 1) < nyquist:
                s += w * math.sin(TAU * p * (k + 1))
        out[i] = s
        p += f / rate
    return out


def noise(n, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(signal, cutoff, rate):
    """One-pole low-pass; cutoff may glide."""
    out = []
    y = 0.0
    for i, x in enumerate(signal):
        a = 1.0 - math.exp(-TAU * _at(cutoff, i) / rate)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(signal, cutoff, rate):
    low = lowpass(signal, cutoff, rate)
    return [x - y for x, y in zip(signal, low)]


def biquad(signal, kind, freq, q, rate):
    """A second-order filter ("low", "high" or "band"), fixed frequency."""
    w = TAU * freq / rate
    alpha = math.sin(w) / (2.0 * q)
    cw = math.cos(w)
    if kind == "low":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
    elif kind == "high":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
    elif kind == "band":
        b = [alpha, 0.0, -alpha]
    else:
        raise ValueError("unknown filter " + kind)
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2 = (v / a0 for v in b)
    a1, a2 = a1 / a0, a2 / a0
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for x in signal:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def band_limit(signal, low, high, rate):
    """Telephone-like band: two high-pass and two low-pass sections."""
    s = biquad(signal, "high", low, 0.707, rate)
    s = biquad(s, "high", low, 0.707, rate)
    s = biquad(s, "low", high, 0.707, rate)
    return biquad(s, "low", high, 0.707, rate)


def mix(*signals):
    n = max(len(s) for s in signals)
    out = [0.0] * n
    for s in signals:
        for i, x in enumerate(s):
            out[i] += x
    return out


def scale(signal, gain):
    return [x * _at(gain, i) for i, x in enumerate(signal)]


def multiply(a, b):
    return [x * y for x, y in zip(a, b)]


def delay_mix(signal, seconds, feedback, rate):
    """Adds echoes of the signal: a comb filter when the delay is short."""
    d = max(1, int(round(seconds * rate)))
    out = list(signal)
    for i in range(d, len(out)):
        out[i] += feedback * out[i - d]
    return out


def fade(signal, rate, fade_in=0.0, fade_out=0.0):
    n = len(signal)
    out = list(signal)
    a = int(fade_in * rate)
    b = int(fade_out * rate)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(b, n)):
        out[n - 1 - i] *= i / b
    return out


def normalise(signal, peak=0.9):
    top = max((abs(x) for x in signal), default=0.0)
    if top == 0.0:
        return list(signal)
    return [x * peak / top for x in signal]


def fit(signal, n, rate, fade_out=0.05):
    """Pads with silence or trims (with a short fade) to exactly n samples."""
    if len(signal) >= n:
        return fade(signal[:n], rate, fade_out=fade_out)
    return list(signal) + [0.0] * (n - len(signal))


def resample(signal, source_rate, target_rate):
    """Windowed-sinc resampling, band-limited to the lower Nyquist frequency."""
    if source_rate == target_rate:
        return list(signal)
    ratio = target_rate / source_rate
    cutoff = min(1.0, ratio) * 0.95
    half = 12
    n_out = int(len(signal) * ratio)
    out = []
    step = 1.0 / ratio
    for j in range(n_out):
        centre = j * step
        c = int(centre)
        s = 0.0
        for k in range(c - half + 1, c + half + 1):
            if 0 <= k < len(signal):
                x = (k - centre) * cutoff
                sinc = 1.0 if x == 0 else math.sin(math.pi * x) / (math.pi * x)
                window = 0.5 + 0.5 * math.cos(math.pi * (k - centre) / half)
                s += signal[k] * sinc * window * cutoff
        out.append(s)
    return out
