"""Voice treatments shared by the spoken effects."""
import math

import speech
import synth


def companion(text, rate, n):
    """Cheerful and bright: a high, quick voice, the lows cut, the highs
    lifted, and a telephone-narrow band."""
    voice = speech.speak(text, rate, voice="en-us+f4", speed=175, pitch=78,
                         pitch_range="x-high", longest=n / rate - 0.15)
    bright = [x - 0.75 * p for x, p in zip(voice, [0.0] + voice[:-1])]
    shaped = synth.band_limit(bright, 380.0, 4200.0, rate)
    return place(shaped, rate, n, lead=0.05)


def sentinel(text, rate, n, speed, echo=0.0):
    """Flat and metallic: a low monotone voice, ring-modulated, through a
    short comb (the metal), band-limited, with a slight buzz; echo > 0 adds a
    hall that repeats the phrase fainter."""
    voice = speech.speak(text, rate, voice="en-gb+m3", speed=speed, pitch=22,
                         pitch_range="x-low", longest=n / rate - 0.2 - echo * 2.0)
    carrier = [math.sin(synth.TAU * 72.0 * i / rate) for i in range(len(voice))]
    metal = [0.45 * x + 0.55 * x * c for x, c in zip(voice, carrier)]
    metal = synth.delay_mix(metal, 0.0045, 0.55, rate)
    metal = synth.band_limit(metal, 320.0, 2900.0, rate)
    metal = synth.normalise(metal, 1.0)
    buzz = [math.tanh(2.2 * x) for x in metal]
    if echo > 0.0:
        buzz = buzz + [0.0] * int(echo * 4.0 * rate)
        buzz = synth.delay_mix(buzz, echo, 0.38, rate)
    return place(buzz, rate, n, lead=0.04)


def place(signal, rate, n, lead):
    """Normalised, started after a short lead, padded or trimmed to n."""
    signal = synth.fade(synth.normalise(signal, 0.9), rate, fade_in=0.01, fade_out=0.03)
    return synth.fit([0.0] * int(lead * rate) + signal, n, rate, fade_out=0.15)
