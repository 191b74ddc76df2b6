"""`make bench`: each of our figures beside a reference that is measured in the same run."""

import contextlib
import io
import json
import os
import shutil
import statistics
import subprocess
from pathlib import Path

from simulator import Receiver

from .measure import seconds, shown

DEBIAN_PYTHON = "/usr/bin/python3"
ROUNDS, RUNS = 5, 5  # of the pictures: ours and Pillow's in turns
# Each module with the most that its import may cost, as a share of the reference's.
MODULES = {"Plugins.SystemPlugins.DevoZorozavIZI.main": 0.10, "Plugins.Extensions.ZIZaZEK.plugin": 0.25,
           "subtitles.seeker.service": 0.20, "gt.core": 0.20}


def ask(python, script, function, *arguments):
    output = subprocess.check_output([python, "-m", f"bench.{script}", function, json.dumps(arguments)])
    return json.loads(output.splitlines()[-1])


def row(what, ours, reference, unit, most):
    ratio = ours / reference
    ratio_text, most_text = shown(ratio, most, lambda value, bound: value <= bound)
    return what, f"{ours:.3g} {unit}", f"{reference:.3g} {unit}", ratio_text, f"≤ {most_text}", ratio <= most


def text(receiver, main):
    path, line = "/media/hdd/big.txt", "Čuvar svjetionika živi sam; the keeper of the light lives alone.\n".encode()
    Path(path).write_bytes(line * ((20 << 20) // len(line)))
    held = []

    def close():
        held.clear()
        receiver.press("exit")

    ours = seconds(lambda: receiver.session.open(main.ZEKPreviewTextFile, path), close)
    reference = seconds(lambda: held.append(open(path).readlines()), close)
    yield row("Open 20 MiB of text / `readlines`", ours * 1000, reference * 1000, "ms", 1.5)
    ours, reference = (ask("python", "fresh", "reading", path, flag) / 1024 for flag in (True, False))
    yield row("Its peak of memory / that of `readlines` + the file", ours, reference + 20, "MiB", 1)


def cursor(receiver, main):
    times = []
    for count in (10_000, 100):
        folder = Path(f"/media/hdd/{count}")
        folder.mkdir()
        for number in range(count):
            (folder / f"recording {number}.ts").touch()
        main.config.plugins.devozorozavizi.LeftPath.value = f"{folder}/"
        receiver.session.open(main.ZEKmain).ACTIVE_LIST.moveToIndex(count // 2)
        times.append(seconds(lambda: receiver.press("down", "up"), runs=2001) / 2 * 1e6)
        receiver.press("exit")
    yield row("Cursor key among 10,000 entries / among 100", *times, "µs", 1.5)


def details(receiver, plugin):
    receiver.session.open(plugin.ZIDurirConfirmMovie, "tt9000001")
    receiver.settle()
    resize = receiver.screen.resizePic
    for source, target, factor in (((1280, 720), (1920, 1080), 5), ((2000, 3000), (557, 832), 3)):
        original, work = "/tmp/original.jpg", "/tmp/ours.jpg"
        ask(DEBIAN_PYTHON, "pillow", "make", original, *source)
        # Taken in turns, so that a slow spell of the machine falls on both alike.
        ours, reference = [], []
        for _ in range(ROUNDS):
            ours.append(seconds(lambda: resize(work, *target), lambda: shutil.copyfile(original, work), RUNS))
            reference.append(ask(DEBIAN_PYTHON, "pillow", "timed", original, RUNS, *target))
        ours, reference = statistics.median(ours), statistics.median(reference)
        their_db, our_db = ask(DEBIAN_PYTHON, "pillow", "compare", original, work, *target)
        yield row("`resizePic` {}×{} to {}×{} / Pillow".format(*source, *target), ours * 1000, reference * 1000, "ms", 1 / factor)
        difference, least = shown(our_db - their_db, -1, lambda value, bound: value >= bound, "+")
        yield ("Its closeness to exact Lanczos / Pillow's", f"{our_db:.1f} dB", f"{their_db:.1f} dB",
               f"{difference} dB", f"≥ {least} dB", our_db - their_db >= -1)

    # Each in a fresh process, whose peak nothing else has raised.
    big, work, poster = "/tmp/big.png", "/tmp/ours.png", (557, 832)
    ask(DEBIAN_PYTHON, "pillow", "make_flat", big, 8000, 8000)
    shutil.copyfile(big, work)
    ours = ask("python", "fresh", "resizing", work, *poster) / 1024
    reference = ask(DEBIAN_PYTHON, "pillow", "peak", big, *poster) / 1024
    yield row("Peak rise, `resizePic` 8000×8000 grey PNG / Pillow", ours, reference, "MiB", 1)

    def close():
        receiver.settle()
        receiver.press("stop")
        receiver.web.requests.clear()

    receiver.web.delay = 0.05
    ours = seconds(lambda: receiver.session.open(plugin.ZIDurirMoiveInfo, *[""] * 18), close, runs=7)
    delays = sum(receiver.web.delay for each in receiver.web.requests if not each.target.startswith("/title/"))
    yield row("Fill the details screen / the server's delays", ours * 1000, delays * 1000, "ms", 1.15)
    close()


def certificates():
    """The authorities that a receiver trusts, which requests reads as it is imported."""
    bundle = Path("/etc/ssl/certs/ca-certificates.crt")
    if not bundle.exists():
        bundle.write_bytes(b"".join(each.read_bytes() for each in sorted(Path("/usr/share/ca-certificates").rglob("*.crt"))))


def imports():
    certificates()

    def cost(python, *names):
        runs = [ask(python, "fresh", "importing", *names) for _ in range(8)][1:]  # the first fills the caches
        return statistics.median(each[0] for each in runs) * 1000, statistics.median(each[1] for each in runs) / 1024

    their_time, their_memory = cost(DEBIAN_PYTHON, "requests", "PIL.Image")
    for name, most in MODULES.items():
        time, memory = cost("python", name)
        yield row(f"Import `{name.rpartition('.')[2]}` / `requests, PIL.Image`", time, their_time, "ms", most)
        yield row("Its private memory / theirs", memory, their_memory, "MiB", 1 / 3)


def arm_size():
    total = 0
    for module in ("main/main", "plugin/plugin", "service/service", "gt/core"):
        subprocess.run(["arm-linux-gnueabihf-strip", "-o", "/tmp/stripped", f"build/arm/{module}.so"], check=True)
        total += os.path.getsize("/tmp/stripped")
    compiler = subprocess.check_output(["arm-linux-gnueabihf-g++", "-dumpversion"], text=True).strip().split(".")[0]
    yield row(f"The four stripped ARM modules, GCC {compiler} / the limit", total / 1e6, 2, "MB", 1)


def measure_all():
    receiver = Receiver()
    from Plugins.Extensions.ZIZaZEK import plugin
    from Plugins.SystemPlugins.DevoZorozavIZI import main

    # The pictures first: after the large text the heap is warm, which would flatter them.
    return [*details(receiver, plugin), *text(receiver, main), *cursor(receiver, main), *imports(), *arm_size()]


with contextlib.redirect_stdout(io.StringIO()):
    rows = [(*cells, "met" if met else "MISSED") for *cells, met in measure_all()]
rows.insert(0, ("ours / reference", "ours", "reference", "ratio", "target", ""))
widths = [max(map(len, column)) for column in zip(*rows)]
rows.insert(1, ["-" * width for width in widths])
for cells in rows:
    print("| " + " | ".join(map(str.ljust, cells, widths)) + " |")
