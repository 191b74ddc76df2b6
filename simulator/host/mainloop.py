"""The host's event loop and clock, and its intolerance."""

import threading
import weakref

now = 0  # milliseconds
timers = weakref.WeakSet()  # running ones; a timer that nobody holds is gone
faults = []
_soon = []
_thread = threading.current_thread()


class HostFault(Exception):
    """Something that would take a receiver's interface down."""


class TextRefused(HostFault, TypeError):
    """A str that a host call ending in C++ cannot take, because it does not encode as UTF-8."""


def keep(error):
    """Keeps an error for the driver, once, so that the test fails even if the module swallows it."""
    if not any(each is error for each in faults):
        faults.append(error)
    return error


def fault(reason):
    """Raises, and keeps the fault for the driver: a module's handler must not be able to hide it."""
    raise keep(HostFault(reason))


def require_loop(what):
    if threading.current_thread() is not _thread:
        fault(f"{what} was touched from another thread")


def require_utf8(text, what):
    """What every host call that ends in C++ does with a str: a surrogate escape cannot cross."""
    if isinstance(text, str):
        try:
            text.encode()
        except UnicodeEncodeError:
            raise keep(TextRefused(f"{what} was given {text!r}, which does not encode as UTF-8")) from None
    return text


def require_text(text, what="a widget"):
    require_loop(what)
    if not isinstance(text, str):
        fault(f"{what} was given {text!r}, which is no text")
    return require_utf8(text, what)


def call_soon(step):
    _soon.append(step)


def advance(milliseconds):
    """Moves the clock on, and runs what falls due on the way."""
    global now
    end = now + milliseconds
    while True:
        while _soon:
            _soon.pop(0)()
        timer = min(timers, key=lambda each: each.turn, default=None)
        if timer is None or timer.turn[0] > end:
            break
        now = max(now, timer.turn[0])
        timer.fire()
    now = end
