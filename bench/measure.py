import statistics
import time
from pathlib import Path


def seconds(step, prepare=lambda: None, runs=15):
    """The median time of a step."""
    times = []
    for _ in range(runs):
        prepare()
        start = time.perf_counter()
        step()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def kibibytes(file, field):
    """A figure of this process: ("status", "VmHWM") is its peak of memory."""
    with open(f"/proc/self/{file}") as lines:
        return next(int(line.split()[1]) for line in lines if line.startswith(field))


def rise(step):
    """KiB by which a step raises the process's peak of memory, which starts afresh before it."""
    Path("/proc/self/clear_refs").write_text("5")
    before = kibibytes("status", "VmHWM")
    step()
    return kibibytes("status", "VmHWM") - before


def shown(value, bound, within, sign="", digits=2):
    """The value and its bound in so many decimals, or in as many more as it takes for the two, as
    they are read, to stand in the order that the verdict finds between them."""
    for digits in range(digits, 12):
        value_text, bound_text = f"{value:{sign}.{digits}f}", f"{bound:.{digits}f}"
        if within(float(value_text), float(bound_text)) == within(value, bound):
            break
    return value_text, bound_text
