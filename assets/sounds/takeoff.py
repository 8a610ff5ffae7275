"""Take-off: the engine spins up. A low rumble and a bright shimmering chord
climb in pitch and swell, then the sound thins out to a whisper."""
import _engine
import synth


def sound(rate, n):
    seconds = n / rate
    root = synth.curve([(0.0, 165.0), (seconds, 620.0)], n, rate, shape=1.6)
    chord_level = synth.curve([(0.0, 0.15), (4.8, 1.0), (7.5, 0.55), (10.5, 0.06),
                               (seconds, 0.0)], n, rate)
    rumble_pitch = synth.curve([(0.0, 40.0), (7.0, 95.0), (seconds, 120.0)], n, rate)
    rumble_level = synth.curve([(0.0, 0.5), (3.5, 1.0), (6.5, 0.5), (9.0, 0.0)], n, rate)
    whisper_level = synth.ramp([(6.5, 0.0), (9.5, 0.22), (11.5, 0.12), (seconds, 0.0)], n, rate)
    out = synth.mix(
        synth.scale(_engine.chord(n, rate, root, chord_level), 0.22),
        synth.scale(_engine.rumble(n, rate, rumble_pitch, rumble_level, seed=11), 0.9),
        _engine.whisper(n, rate, whisper_level, seed=12, centre=2600.0),
    )
    return synth.fade(synth.normalise(out, 0.9), rate, fade_in=0.3, fade_out=0.4)
