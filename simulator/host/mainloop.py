"""The host's event loop and clock, and its intolerance."""

import os
import stat
import threading
import weakref

now = 0  # milliseconds
timers = weakref.WeakSet()  # running ones; a timer that nobody holds is gone
faults = []
busy = weakref.WeakSet()  # what works outside the loop's turns and reports to it: commands under way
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


def require_c_text(value, what, none=ValueError):
    """What a host call that ends in C++ does with a value that should be a text. None is refused with
    `none` where C++ takes a text object; where it takes a C string (none=None) it goes in as a null
    pointer, which is taken as a crash here. Anything else that is not a str raises TypeError. A
    module must not hand such a value over, so the refusal is kept for the driver too."""
    if value is None and none is None:
        fault(f"{what} was given None, a null pointer")
    if value is None:
        raise keep(none(f"{what} was given None, which is no text"))
    if not isinstance(value, str):
        raise keep(TypeError(f"{what} was given {type(value).__name__} {value!r:.60}, which is no text"))
    return require_utf8(value, what)


def require_no_fifo(path, what):
    """What a host call that opens a file on the event loop meets in a FIFO: it waits there until
    something writes, and on a receiver the whole interface with it, for ever. Here that is a fault
    at once, so that a test of a module that hands one over fails rather than hangs."""
    try:
        kind = os.stat(path).st_mode
    except (OSError, ValueError):
        return path  # the call itself tells what it cannot open
    if stat.S_ISFIFO(kind):
        fault(f"{what} opened the FIFO {path!r} on the event loop, which blocks a receiver until "
              "something writes to it")
    return path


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
