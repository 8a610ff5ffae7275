"""The sentinel's third phrase."""
import _voice


def sound(rate, n):
    return _voice.sentinel("You are not authorised.", rate, n, speed=120, echo=0.25)
