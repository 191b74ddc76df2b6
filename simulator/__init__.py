"""A pretend receiver, for the tests and for `make run`. It works only inside simulator/box."""

import os

from .receiver import Receiver

# A sanitized build preloads its run-time into this process. The programs it starts go without.
os.environ.pop("LD_PRELOAD", None)

__all__ = ["Receiver"]
