"""Landing: the take-off in reverse. A whisper gathers into the chord, which
falls and settles as a rumble, and the ship sets down with a soft thud."""
import _engine
import synth


def sound(rate, n):
    seconds = n / rate
    whisper_level = synth.ramp([(0.0, 0.0), (1.2, 0.12), (3.0, 0.22), (5.0, 0.0)], n, rate)
    root = synth.curve([(0.0, 600.0), (9.5, 170.0), (seconds, 160.0)], n, rate, shape=1.4)
    chord_level = synth.curve([(1.5, 0.0), (4.0, 0.6), (6.3, 1.0), (8.5, 0.45), (10.3, 0.0)],
                              n, rate)
    rumble_pitch = synth.curve([(4.0, 110.0), (10.5, 42.0), (seconds, 38.0)], n, rate)
    rumble_level = synth.curve([(4.5, 0.0), (7.5, 0.8), (9.3, 1.0), (11.1, 0.35),
                                (seconds, 0.0)], n, rate)
    out = synth.mix(
        _engine.whisper(n, rate, whisper_level, seed=21, centre=2400.0),
        synth.scale(_engine.chord(n, rate, root, chord_level), 0.22),
        synth.scale(_engine.rumble(n, rate, rumble_pitch, rumble_level, seed=22), 0.9),
    )
    out = synth.normalise(out, 0.8)
    out = synth.mix(out, _engine.thud(n, rate, at=11.15, level=0.85))
    return synth.fade(synth.normalise(out, 0.9), rate, fade_in=0.2, fade_out=0.25)
