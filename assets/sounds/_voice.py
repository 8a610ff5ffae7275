"""Voice treatments shared by the spoken effects.

Both voices keep the synthesizer's own pitch within its middle range and a
band wide enough for the consonants (the s, t and f sounds lie above 3 kHz):
extreme settings, long echoes and a narrow band each made the words hard to
make out. The character comes from treatments that leave the syllables
alone: flat intonation, a metal comb and a ring-modulated buzz for the
sentinel; a lifted top and brisk speech for the companion."""
import math

import speech
import synth


def companion(text, rate, n):
    """Cheerful and bright: a high, quick voice, the lows thinned and the
    highs lifted, like a small speaker."""
    voice = speech.speak(text, rate, voice="en-gb+f3", speed=165, pitch=62,
                         pitch_range="high", longest=n / rate - 0.15)
    bright = [x - 0.55 * p for x, p in zip(voice, [0.0] + voice[:-1])]
    shaped = synth.band_limit(bright, 220.0, 0.45 * rate, rate)
    return place(shaped, rate, n, lead=0.03)


def sentinel(text, rate, n, speed, echo=0.0):
    """Flat and metallic: a low monotone voice through a short comb (the
    metal), a little of it ring-modulated for the buzz, band-limited like a
    loudhailer; echo > 0 adds one faint slap-back off a far wall."""
    voice = speech.speak(text, rate, voice="en-gb+m3", speed=speed, pitch=34,
                         pitch_range="x-low", longest=n / rate - 0.1 - echo)
    carrier = [math.sin(synth.TAU * 72.0 * i / rate) for i in range(len(voice))]
    metal = [0.7 * x + 0.3 * x * c for x, c in zip(voice, carrier)]
    metal = synth.delay_mix(metal, 0.0035, 0.35, rate)
    metal = synth.band_limit(metal, 200.0, 0.45 * rate, rate)
    metal = synth.normalise(metal, 1.0)
    buzz = [math.tanh(0.5 * x) for x in metal]  # harder clipping blurs the words
    if echo > 0.0:
        buzz = buzz + [0.0] * int(echo * rate)
        buzz = synth.delay_mix(buzz, echo, 0.12, rate)
    return place(buzz, rate, n, lead=0.03)


def place(signal, rate, n, lead):
    """Normalised, started after a short lead, padded or trimmed to n."""
    signal = synth.fade(synth.normalise(signal, 0.9), rate, fade_in=0.01, fade_out=0.03)
    return synth.fit([0.0] * int(lead * rate) + signal, n, rate, fade_out=0.15)
