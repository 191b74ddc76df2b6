"""Pretends to mount the rclone remotes: each becomes an empty folder under /media."""

import configparser
import contextlib
import os

from .settings import _RCLONE_CONFIG


def remotes():
    parser = configparser.RawConfigParser()
    with contextlib.suppress(configparser.Error, UnicodeError):
        parser.read(_RCLONE_CONFIG)
    return parser.sections()


def mount():
    for name in remotes():
        os.makedirs(f"/media/{name}", exist_ok=True)


def unmount(folder):
    with contextlib.suppress(OSError):
        os.rmdir(folder)
