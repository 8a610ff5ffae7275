"""Landing: the take-off in reverse. A whisper gathers into the chord, which
falls and settles as a rumble, and the ship sets down with a soft thud.

The saver plays it only while the ship materialises, under a second at the
usual speed, with the volume rising from silence. So it starts at once: the
whisper is there from the first sample and gathers into the falling chord
within the first half second, with the rumble coming in under it. After that
it changes slowly, with nothing sudden until the thud, so a stop anywhere
fades out cleanly; the settling and the thud are heard at the slowest
speeds."""
import _engine
import synth


def sound(rate, n):
    seconds = n / rate
    whisper_level = synth.ramp([(0.0, 0.3), (0.35, 0.22), (2.0, 0.1), (5.0, 0.0)], n, rate)
    root = synth.curve([(0.0, 640.0), (0.6, 420.0), (9.5, 170.0), (seconds, 160.0)], n, rate)
    chord_level = synth.curve([(0.0, 0.25), (0.35, 1.0), (4.0, 0.85), (8.5, 0.45), (10.3, 0.0)],
                              n, rate)
    rumble_pitch = synth.curve([(0.0, 120.0), (1.0, 95.0), (10.5, 42.0), (seconds, 38.0)], n, rate)
    rumble_level = synth.curve([(0.1, 0.0), (0.5, 0.45), (4.0, 0.7), (9.3, 1.0), (11.1, 0.35),
                                (seconds, 0.0)], n, rate)
    out = synth.mix(
        _engine.whisper(n, rate, whisper_level, seed=21, centre=2400.0),
        synth.scale(_engine.chord(n, rate, root, chord_level), 0.22),
        synth.scale(_engine.rumble(n, rate, rumble_pitch, rumble_level, seed=22), 0.9),
    )
    out = synth.normalise(out, 0.8)
    out = synth.mix(out, _engine.thud(n, rate, at=11.15, level=0.85))
    return synth.fade(synth.normalise(out, 0.9), rate, fade_in=0.008, fade_out=0.25)
