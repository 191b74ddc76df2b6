"""Walks through every screen in the box, and saves each as build/release/simulator/var/snapshots/*.svg."""

from pathlib import Path

from simulator import Receiver, samples

FOLDER = Path("/var/box/snapshots")
WALK = [
    ("start", ""),
    ("file-manager", "ok right ok up ok left down down ok down"),
    ("menu", "menu"),
    ("question", "ok"),
    ("properties", "exit info ok"),
    ("media-report", "exit up ok down ok down info down ok"),
    ("player", "exit ok"),
    ("picture", "exit up ok down ok down ok right right"),
    ("editor", "exit up ok pagedown up ok"),
    ("keyboard", "ok"),
    ("programmes", "exit exit exit down down down down down ok"),
    ("hits", "ok"),
    ("details", "ok"),
    ("backdrop", "right ok"),
    ("favourite-added", "exit right ok"),
    ("person", "up left left ok"),
    ("filmography", "green"),
    ("favourites", "exit exit exit yellow"),
]

FOLDER.mkdir(exist_ok=True)
samples.fill("/media/hdd")
samples.add_remote()
receiver = Receiver()
from simulator.start_menu import StartMenu  # noqa: E402 - needs the host

receiver.session.open(StartMenu, receiver.load_plugins())
for name, keys in WALK:
    receiver.press(*keys.split())
    receiver.settle()
    receiver.wait(2100)
    (FOLDER / f"{name}.svg").write_text(receiver.snapshot())
