"""Writes one theme (assets/music/<theme>.py, defining song()) as a Standard
MIDI File.

usage: build_music.py THEME.py OUTPUT
"""
import importlib.util
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import score  # noqa: E402


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    path, output = argv[1], argv[2]
    spec = importlib.util.spec_from_file_location("zendrik_theme", path)
    module = importlib.util.module_from_spec(spec)
    try:
        spec.loader.exec_module(module)
        data = module.song().to_midi()
    except score.ScoreError as e:
        sys.stderr.write("%s: %s\n" % (path, e))
        return 1
    with open(output, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
