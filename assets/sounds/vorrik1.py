"""The sentinel's first phrase."""
import _voice


def sound(rate, n):
    return _voice.sentinel("Halt.", rate, n, speed=80, echo=0.18)
