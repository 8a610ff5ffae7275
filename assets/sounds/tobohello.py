"""The companion's greeting in the console room."""
import _voice


def sound(rate, n):
    return _voice.companion("Hello! Ready when you are.", rate, n)
