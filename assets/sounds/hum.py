"""Console-room hum: a warm low drone with a slow beat between two close
tones. Every partial makes a whole number of cycles in the sound's length,
so the end flows straight into the start when it loops."""
import math

import synth


def sound(rate, n):
    # (cycles per loop, level): a 55 Hz drone, a partner one cycle higher
    # for the beat, and soft overtones that give it warmth.
    partials = [(37, 0.50), (38, 0.42), (74, 0.30), (76, 0.22),
                (111, 0.14), (148, 0.08), (185, 0.05), (222, 0.03)]
    out = [0.0] * n
    for cycles, level in partials:
        step = synth.TAU * cycles / n
        for i in range(n):
            out[i] += level * math.sin(step * i + cycles * 0.7)
    return synth.normalise(out, 0.8)
