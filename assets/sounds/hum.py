"""Console-room hum: a warm low drone with a slow beat between two close
tones. Every partial makes a whole number of cycles in the sound's length,
so the end flows straight into the start when it loops.

Each tone has a partner one cycle higher that starts in opposite phase: the
pairs beat once a loop, all together, so the hum swells and ebbs once each
time round, and the loop starts at a zero crossing in the quiet of the beat.
Most of its energy lies between 110 and 220 Hz, where small speakers still
carry it; the 55 Hz drone underneath gives it weight on larger ones. It is
a bed under the music, at about the music's level."""
import math

import synth

# RMS of the hum, full scale 1.0: about the level the themes play at.
LEVEL = 0.075


def sound(rate, n):
    # (cycles per loop, level): 55 Hz, 110 Hz, 165 Hz and 220 Hz, each with
    # its beating partner, and two soft overtones.
    partials = [(37, 0.40), (38, 0.34), (74, 0.42), (75, 0.36), (111, 0.30), (112, 0.24),
                (148, 0.16), (149, 0.12), (185, 0.07), (222, 0.04)]
    out = [0.0] * n
    for k, (cycles, level) in enumerate(partials):
        step = synth.TAU * cycles / n
        # Partners (every second entry up to 149) start in opposite phase.
        phase = math.pi if k % 2 and cycles < 150 else 0.0
        for i in range(n):
            out[i] += level * math.sin(step * i + phase)
    rms = math.sqrt(sum(x * x for x in out) / n)
    return [x * LEVEL / rms for x in out]
