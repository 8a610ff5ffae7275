"""Console-room hum: a warm low drone with a slow beat between two close
tones. Every partial makes a whole number of cycles in the sound's length,
so the end flows straight into the start when it loops.

Each tone has a partner one cycle higher that starts in opposite phase: the
pairs beat once a loop, all together, so the hum swells and ebbs once each
time round, and the loop starts near zero, in the quiet of the beat.
Most of its energy lies between 110 and 220 Hz, where small speakers still
carry it; the 55 Hz drone underneath gives it weight on larger ones. It is
a bed under the music, at about the music's level."""
import math

import synth

# RMS of the hum, full scale 1.0: about the level the themes play at.
LEVEL = 0.08


def sound(rate, n):
    # (cycles per loop, level, phase): 55 Hz, 110 Hz, 165 Hz and 220 Hz, each
    # with its beating partner half a turn apart, and two soft overtones. The
    # pairs' phases are spread so that their crests do not coincide: the hum
    # peaks at about twice its RMS, which leaves the music room on top.
    pairs = [(37, 0.40, 0.34, 0.26), (74, 0.42, 0.36, 4.55), (111, 0.30, 0.24, 5.41),
             (148, 0.16, 0.12, 6.26)]
    partials = [(185, 0.07, 1.75), (222, 0.04, 2.84)]
    for cycles, level, partner, phase in pairs:
        partials += [(cycles, level, phase), (cycles + 1, partner, phase + math.pi)]
    out = [0.0] * n
    for cycles, level, phase in partials:
        step = synth.TAU * cycles / n
        for i in range(n):
            out[i] += level * math.sin(step * i + phase)
    rms = math.sqrt(sum(x * x for x in out) / n)
    return [x * LEVEL / rms for x in out]
