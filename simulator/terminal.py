"""The television in a terminal, with the keyboard as its remote."""

import contextlib
import io
import os
import re
import select
import shutil
import sys
import termios
import time
import tty

from . import render, scene
from .receiver import BREAK, LONG, LONG_BEFORE_REPEAT, MAKE, REPEAT

SPECIAL_KEYS = {
    "\r": "ok", "\n": "ok", "\x1b": "exit", "\x1b[A": "up", "\x1b[B": "down", "\x1b[C": "right", "\x1b[D": "left",
    "\x1b[5~": "pageup", "\x1b[6~": "pagedown",
}
LETTER_KEYS = {"m": "menu", "i": "info", "r": "red", "g": "green", "y": "yellow", "b": "blue", "t": "tv", "s": "stop",
               "+": "channelup", "-": "channeldown"}
KEY_LINE = "Enter OK  Esc EXIT  m MENU  i INFO  r g y b colours  + - CH  t TV  s STOP  p photo  q quit"
KEYSTROKE = re.compile(r"\x1b\[[0-9;]*[A-Za-z~]|.", re.DOTALL)


@contextlib.contextmanager
def _whole_terminal():
    before = termios.tcgetattr(sys.stdin)
    tty.setcbreak(sys.stdin)
    print("\x1b[?1049h\x1b[?25l\x1b[?7l", end="")  # the other screen, no cursor, no wrapping
    try:
        yield
    finally:
        print("\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l", end="", flush=True)
        termios.tcsetattr(sys.stdin, termios.TCSAFLUSH, before)


class _Remote:
    """A terminal tells when a key is typed, never when it is let go, and it repeats a held key
    first after its delay (a quarter to two thirds of a second, about what a person takes between
    two taps) and then fast. So a second stroke of a key is kept back until the next one tells: a
    third that follows within REPEAT_GAP makes both of them repeats of one held key; none, or
    another key, makes the second stroke a press of its own, after the release of the first. The
    long event comes just before the fourth repeat, as on a receiver. A held key is let go when no
    repeat has come for REPEAT_GAP, a single press after FIRST_GAP, which is longer than a terminal
    waits before it repeats: an action that fires on release comes that late."""

    FIRST_GAP, REPEAT_GAP = 0.75, 0.12  # a person taps one key no faster than about eight times a second

    def __init__(self, receiver, clock=time.monotonic):
        self.receiver, self.clock = receiver, clock
        self.key, self.repeats, self.kept, self.last = None, 0, False, 0.0

    def stroke(self, key):
        now = self.clock()
        self.tick(now)
        if key != self.key:
            self.release()
            self.key, self.repeats = key, 0
            self.receiver.key(key, MAKE)
        elif self.kept:
            self.kept = False
            self._repeat()
            self._repeat()
        elif self.repeats:
            self._repeat()
        else:
            self.kept = True
        self.last = now

    def tick(self, now=None):
        if self.key is None:
            return
        waited = (self.clock() if now is None else now) - self.last
        if self.kept and waited > self.REPEAT_GAP:
            self._press_again()
        if waited > (self.REPEAT_GAP if self.repeats else self.FIRST_GAP):
            self.release()

    def release(self):
        if self.kept:
            self._press_again()
        if self.key is not None:
            key, self.key = self.key, None
            self.receiver.key(key, BREAK)

    def _press_again(self):
        self.kept = False
        self.receiver.key(self.key, BREAK)
        self.receiver.key(self.key, MAKE)

    def _repeat(self):
        self.repeats += 1
        if self.repeats == LONG_BEFORE_REPEAT:
            self.receiver.key(self.key, LONG)
        self.receiver.key(self.key, REPEAT)


def _handle(receiver, remote, stroke):
    keyboard = receiver.screen if hasattr(receiver.screen, "set_text") else None
    if stroke in SPECIAL_KEYS:
        remote.stroke(SPECIAL_KEYS[stroke])
    elif keyboard is not None and stroke in "\x7f\b":
        keyboard.set_text(keyboard.text[:-1])
    elif keyboard is not None and stroke.isprintable():
        keyboard.set_text(keyboard.text + stroke)
    elif stroke in LETTER_KEYS:
        remote.stroke(LETTER_KEYS[stroke])
    elif stroke == "p":
        with open("/var/box/snapshot.svg", "w") as file:
            file.write(receiver.snapshot())
        print("Saved as build/release/simulator/var/snapshot.svg")
    elif stroke == "q":
        raise KeyboardInterrupt


def run(receiver):
    terminal, console, shown, remote = sys.stdout, io.StringIO(), None, _Remote(receiver)
    with _whole_terminal(), contextlib.redirect_stdout(console), contextlib.suppress(KeyboardInterrupt):
        while True:
            columns, rows = shutil.get_terminal_size()
            last_line = console.getvalue().rstrip("\n").rpartition("\n")[2]
            state = (scene.of(receiver.session), columns, rows, last_line)
            if state != shown:
                shown = state
                lines = [*render.as_ansi(state[0], columns, rows - 2),
                         f"\x1b[0;2m{last_line}\x1b[K", f"\x1b[0m{KEY_LINE}\x1b[K"]
                print("\x1b[H" + "\r\n".join(lines), end="", file=terminal, flush=True)

            start = time.monotonic()
            typed = select.select([sys.stdin], [], [], 0.04)[0]
            receiver.advance(round((time.monotonic() - start) * 1000))
            if typed:
                for stroke in KEYSTROKE.findall(os.read(sys.stdin.fileno(), 4096).decode(errors="ignore") or "q"):
                    _handle(receiver, remote, stroke)
            remote.tick()
