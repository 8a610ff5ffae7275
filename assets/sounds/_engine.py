"""The ship's engine, shared by the take-off and landing recipes: a low
rumble, a bright shimmering chord and a high whisper, each driven by curves
of pitch and level over time."""
import math

import synth

# The chord: root, major third, fifth, octave, tenth, twelfth.
CHORD = [1.0, 1.25, 1.5, 2.0, 2.5, 3.0]
# Each chord tone wavers at its own slow rate; that is the shimmer.
TREMOLO = [5.3, 6.1, 6.7, 7.4, 8.2, 9.0]


def chord(n, rate, root, level):
    """root and level: per-sample lists. Each tone is a pair of slightly
    detuned voices with a few soft overtones."""
    out = [0.0] * n
    nyquist = rate / 2.0
    for k, ratio in enumerate(CHORD):
        for detune in (0.996, 1.004):
            phase = 0.1 * k + detune
            weight = 1.0 / (1.0 + 0.35 * k)
            for i in range(n):
                f = root[i] * ratio * detune
                # Overtones fade out as they near the Nyquist frequency.
                second = min(1.0, max(0.0, (nyquist - 2 * f) / 300.0))
                third = min(1.0, max(0.0, (nyquist - 3 * f) / 300.0))
                t = i / rate
                wobble = 0.7 + 0.3 * math.sin(synth.TAU * TREMOLO[k] * t + k)
                p = synth.TAU * phase
                tone = math.sin(p) + 0.3 * second * math.sin(2 * p) + 0.1 * third * math.sin(3 * p)
                out[i] += weight * wobble * tone * level[i]
                phase += f / rate
    return out


def rumble(n, rate, pitch, level, seed):
    """Low filtered noise under a growling low tone that follows pitch."""
    cutoff = [60.0 + 2.5 * p for p in pitch]
    noise = synth.lowpass(synth.lowpass(synth.noise(n, seed), cutoff, rate), cutoff, rate)
    noise = synth.normalise(noise, 1.0)
    growl = synth.harmonics(pitch, n, rate, [1.0, 0.5, 0.25, 0.12])
    growl = synth.normalise(growl, 1.0)
    return [(0.6 * a + 0.4 * b) * level[i] for i, (a, b) in enumerate(zip(noise, growl))]


def whisper(n, rate, level, seed, centre=2200.0):
    """Breathy high noise, the engine at its faintest."""
    air = synth.biquad(synth.noise(n, seed), "band", centre, 1.2, rate)
    air = synth.normalise(air, 1.0)
    return [a * level[i] for i, a in enumerate(air)]


def thud(n, rate, at, level):
    """A soft, low knock at time at: a falling low tone and a puff of noise."""
    out = [0.0] * n
    start = int(at * rate)
    length = min(n - start, int(0.8 * rate))
    freq = [90.0 * math.exp(-i / (0.25 * rate)) + 38.0 for i in range(length)]
    body = synth.oscillator(freq, length, rate)
    puff = synth.lowpass(synth.lowpass(synth.noise(length, 77), 300.0, rate), 300.0, rate)
    puff = synth.normalise(puff, 1.0)
    for i in range(length):
        t = i / rate
        env = min(1.0, t / 0.015) * math.exp(-t / 0.17)
        out[start + i] = level * env * (0.8 * body[i] + 0.35 * puff[i] * math.exp(-t / 0.03))
    return out
