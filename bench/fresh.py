"""What can be measured only in a process of its own. Prints the figures as JSON."""

import importlib
import json
import sys
import time
from pathlib import Path

from .measure import kibibytes, rise


def importing(*names):
    """Seconds and KiB of private memory, with the host and the companions loaded already."""
    for root in (Path("simulator/host"), Path("simulator/companions")):
        for file in sorted(root.rglob("*.py")):
            name = ".".join(file.relative_to(root).with_suffix("").parts).removesuffix(".__init__")
            if not name.endswith(".plugin"):  # that one would import the file manager
                importlib.import_module(name)
    memory, start = kibibytes("smaps_rollup", "Anonymous"), time.perf_counter()
    for name in names:
        importlib.import_module(name)
    return time.perf_counter() - start, kibibytes("smaps_rollup", "Anonymous") - memory


def reading(path, in_editor):
    """KiB by which opening the text raises the peak of memory."""
    from session import Session

    from Plugins.SystemPlugins.DevoZorozavIZI import main

    before = kibibytes("status", "VmRSS")
    _held = Session().open(main.ZEKPreviewTextFile, path) if in_editor else open(path).readlines()
    assert _held
    return kibibytes("status", "VmHWM") - before


def resizing(path, *size):
    """KiB by which one call of resizePic raises the peak of memory."""
    from Plugins.Extensions.ZIZaZEK import plugin

    return rise(lambda: plugin.ZIDurirMoiveInfo.resizePic(None, path, *size))  # it uses no screen


print(json.dumps({"importing": importing, "reading": reading, "resizing": resizing}[sys.argv[1]](*json.loads(sys.argv[2]))))
