"""Pretends to mount the rclone remotes: each becomes an empty folder under /media, once rclone has
read their file. A remote that cannot be mounted does not stop the others; afterwards one error tells
which could not be mounted, and why."""

import configparser
import contextlib
import os
import subprocess

from .settings import _RCLONE_CONFIG


def remotes():
    parser = configparser.RawConfigParser()
    with contextlib.suppress(configparser.Error, UnicodeError):
        parser.read(_RCLONE_CONFIG)
    return parser.sections()


def _rclone_failure():
    """What keeps rclone from mounting anything, if something does."""
    try:
        subprocess.run(["/usr/bin/rclone", "--config", _RCLONE_CONFIG, "listremotes"],
                       capture_output=True, text=True, errors="replace", check=True)
    except subprocess.CalledProcessError as error:
        return error.stderr.strip() or str(error)
    except OSError as error:
        return str(error)
    return None


def mount():
    names = remotes()
    refused = _rclone_failure() if names else None
    failures = []
    for name in names:
        try:
            if refused:
                raise OSError(refused)
            os.makedirs(f"/media/{name}", exist_ok=True)
        except OSError as error:
            failures.append(f"{name}: {error}")
    if failures:
        raise RuntimeError("\n".join(failures))


def unmount(folder):
    with contextlib.suppress(OSError):
        os.rmdir(folder)
