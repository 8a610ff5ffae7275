"""Take-off: the engine spins up. A low rumble and a bright shimmering chord
climb in pitch and swell, then the sound thins out to a whisper.

The saver lets it play only while the ship dematerialises, under a second at
the usual speed, with the volume falling all the while. So the spin-up is
all in its first half second: the sound starts at once, at full strength,
with the steepest part of the climb. After it the climb goes on slowly and
smoothly, with nothing sudden in it, so a stop anywhere fades out cleanly;
at the slowest speeds the rest of the thinning-out is heard too."""
import _engine
import synth


def sound(rate, n):
    seconds = n / rate
    root = synth.curve([(0.0, 150.0), (0.55, 250.0), (3.0, 360.0), (seconds, 620.0)], n, rate,
                       shape=0.7)
    chord_level = synth.curve([(0.0, 0.45), (0.18, 1.0), (3.5, 0.85), (7.5, 0.5), (10.5, 0.06),
                               (seconds, 0.0)], n, rate)
    rumble_pitch = synth.curve([(0.0, 42.0), (0.55, 72.0), (7.0, 100.0), (seconds, 120.0)], n, rate,
                               shape=0.7)
    rumble_level = synth.curve([(0.0, 0.7), (0.12, 1.0), (2.5, 0.8), (6.5, 0.4), (9.0, 0.0)], n, rate)
    whisper_level = synth.ramp([(0.0, 0.05), (6.5, 0.08), (9.5, 0.22), (11.5, 0.12), (seconds, 0.0)],
                               n, rate)
    out = synth.mix(
        synth.scale(_engine.chord(n, rate, root, chord_level), 0.22),
        synth.scale(_engine.rumble(n, rate, rumble_pitch, rumble_level, seed=11), 0.9),
        _engine.whisper(n, rate, whisper_level, seed=12, centre=2600.0),
    )
    return synth.fade(synth.normalise(out, 0.9), rate, fade_in=0.008, fade_out=0.4)
