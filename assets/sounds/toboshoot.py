"""The companion's shot: a ray-gun zap that dives from a high whine to a low
buzz, with electric crackle, then a ringing tail that dies away."""
import math
import random

import synth


def sound(rate, n):
    t = [i / rate for i in range(n)]
    # The zap: a buzzy tone falling fast, wobbling as it goes.
    dive = [180.0 + 2600.0 * math.exp(-x / 0.09) for x in t]
    wobble = [f * (1.0 + 0.06 * math.sin(synth.TAU * 38.0 * x)) for f, x in zip(dive, t)]
    zap = synth.oscillator(wobble, n, rate, shape="square")
    zap = synth.lowpass(zap, 3800.0, rate)
    zap_level = [min(1.0, x / 0.004) * math.exp(-x / 0.16) for x in t]
    # A second, thinner voice a little behind, for a sense of energy.
    echo = synth.oscillator([f * 1.5 for f in wobble], n, rate, shape="saw")
    echo_level = [0.0 if x < 0.02 else 0.35 * math.exp(-(x - 0.02) / 0.12) for x in t]
    # Crackle: sparse sharp sparks, thick at first, thinning with time.
    rng = random.Random(5)
    sparks = [0.0] * n
    for i in range(n):
        density = 0.06 * math.exp(-t[i] / 0.45)
        if rng.random() < density:
            sparks[i] = rng.choice((-1.0, 1.0)) * rng.uniform(0.4, 1.0)
    crackle = synth.biquad(sparks, "band", 2800.0, 0.8, rate)
    crackle = synth.normalise(crackle, 1.0)
    crackle_level = [min(1.0, x / 0.03) * math.exp(-x / 0.5) for x in t]
    # Tail: the air ringing after the shot.
    ring = synth.biquad(synth.noise(n, 6), "band", 700.0, 6.0, rate)
    ring = synth.normalise(ring, 1.0)
    ring_level = [0.5 * min(1.0, x / 0.1) * math.exp(-x / 0.55) for x in t]
    out = [0.9 * z * zl + e * el + 0.45 * c * cl + r * rl
           for z, zl, e, el, c, cl, r, rl in zip(zap, zap_level, echo, echo_level,
                                                 crackle, crackle_level, ring, ring_level)]
    return synth.fade(synth.normalise(out, 0.9), rate, fade_out=0.3)
