"""The sentinel's second phrase, slow and echoing."""
import _voice


def sound(rate, n):
    return _voice.sentinel("Identify yourself.", rate, n, speed=95, echo=0.42)
