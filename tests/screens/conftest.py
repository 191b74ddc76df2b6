import importlib
import os
import subprocess
import sys
import types

import pytest
from support import MOVIES, FileManager, Movies

from simulator import Receiver

if not os.path.ismount("/opt/zek"):
    sys.exit("These tests empty /tmp and /media. Run them in simulator/box.")


class Console:
    """What has been printed since the test began."""

    def __init__(self, capture):
        self.capture, self.so_far = capture, ""

    @property
    def text(self):
        self.so_far += self.capture.readouterr().out
        return self.so_far


@pytest.fixture
def console(capsys):
    return Console(capsys)


@pytest.fixture
def start(console):
    """Starts a receiver with empty disks. Afterwards no worker may have failed unseen."""
    subprocess.run(
        "set -- /media /tmp /etc/enigma2 /home/root /var/log /var/lib/opkg; chmod -R u+rwx $@;"
        "find $@ -mindepth 1 ! -path /media/hdd ! -path /media/usb -delete",
        shell=True, check=True,
    )
    started = []

    def start(**options):
        """A receiver that is started again finds what the last one wrote as it shut down cleanly."""
        if started:
            started[-1].shut_down()
        started.append(Receiver(**options))
        return started[-1]

    yield start
    if started:
        started[-1].shut_down()
    assert "background task failed" not in console.text


@pytest.fixture
def boxbranding(monkeypatch):
    """The image-information module, which neither image installs, for a test that needs it."""
    installed = types.ModuleType("boxbranding")
    installed.getImageVersion = lambda: "7.4"
    monkeypatch.setitem(sys.modules, "boxbranding", installed)
    return installed


@pytest.fixture
def receiver(start):
    return start()


@pytest.fixture
def files(receiver):
    return FileManager(receiver)


@pytest.fixture
def movies(receiver):
    return Movies(receiver, importlib.import_module(f"{MOVIES}.plugin"))
