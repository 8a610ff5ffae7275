"""Renders one effect recipe (assets/sounds/<name>.py) to its WAV file.

usage: build_sound.py NAME RECIPE.py OUTPUT.wav

A recipe defines sound(rate, n) returning n floats in -1..1; the rate and
length come from the catalogue.
"""
import importlib.util
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
import wav  # noqa: E402


def render(name, recipe_path):
    entry = catalogue.SOUNDS[name]
    n = int(round(entry.rate * entry.seconds))
    # Recipes share helpers kept beside them (files starting with "_").
    sys.path.insert(0, os.path.dirname(os.path.abspath(recipe_path)))
    spec = importlib.util.spec_from_file_location("zendrik_sound_" + name.lower(), recipe_path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    signal = module.sound(entry.rate, n)
    if len(signal) != n:
        raise ValueError("%s: recipe made %d samples, not %d" % (name, len(signal), n))
    return wav.encode(signal, entry.rate)


def main(argv):
    if len(argv) != 4 or argv[1] not in catalogue.SOUNDS:
        sys.stderr.write(__doc__)
        return 2
    try:
        data = render(argv[1], argv[2])
    except Exception as e:  # a clear message, not a traceback, for the build log
        sys.stderr.write("sound %s: %s\n" % (argv[1], e))
        return 1
    with open(argv[3], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
