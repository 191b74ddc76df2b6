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


def fault(reason):
    """Raises, and keeps the fault for the driver: a module's handler must not be able to hide it."""
    error = HostFault(reason)
    faults.append(error)
    raise error


def require_loop(what):
    if threading.current_thread() is not _thread:
        fault(f"{what} was touched from another thread")


def require_text(text):
    require_loop("a widget")
    if not isinstance(text, str):
        fault(f"a widget was given {text!r}, which is no text")
    try:
        text.encode()
    except UnicodeEncodeError:
        fault(f"a widget was given {text!r}, which is not valid Unicode")
    return text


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
