"""What `make run` starts: the television in the terminal or, without one, a short tour as text."""

import os
import sys

from . import Receiver, samples, terminal

TOUR = [
    ("The plug-ins", []),
    ("The file manager", ["ok", "down"]),
    ("Its context menu", ["menu"]),
    ("The programme guide", ["exit", "exit", "down", "ok"]),
    ("TV searches for the programme", ["tv"]),
    ("The title's details", ["ok"]),
    ("An actor", ["up", "ok"]),
]


def main():
    if not os.environ.get("ZEK_HDD"):
        samples.fill("/media/hdd")
    samples.add_remote()
    receiver = Receiver()
    from .start_menu import StartMenu  # a screen of the host, which has only now been started

    receiver.session.open(StartMenu, receiver.load_plugins())
    if sys.stdin.isatty() and sys.stdout.isatty():
        return terminal.run(receiver)
    for caption, keys in TOUR:
        receiver.press(*keys)
        receiver.settle()
        receiver.wait(2000)
        print(f"── {caption} ".ljust(150, "─"), receiver.text(), sep="\n")


main()
