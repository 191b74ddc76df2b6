"""The instructions that `resizePic` of an 8000×8000 grey PNG to 557×832 costs on 32-bit ARM.

`make bench-arm` runs it, under Debian's Python, which has Pillow. The ARM interpreter runs under
qemu's user mode with the counting plug-in of count_instructions.c, once with the call and once
without, and the difference is the call's. A count does not depend on the machine's load: two runs
of the same code give the same figures. The call's instructions are told by the library that they
run in, and within our module by its functions.
"""

import bisect
import collections
import os
import shutil
import subprocess
import sys
from pathlib import Path

SOURCE, POSTER = (8000, 8000), (557, 832)
BUILD = Path("build/arm")
SHARED = BUILD / "simulator/var"  # /var/box in the box
BOX_SHARED = Path("/var/box")
PLUGIN = Path("build/bench/count_instructions.so")
MODULE = "plugin.so"
TOP = 8  # functions of the module shown


def guest(picture, width, height, call):
    """In the box, under ARM: the same start in every run, and the call only where it is asked for."""
    from Plugins.Extensions.ZIZaZEK import plugin

    work = "/tmp/ours.png"
    shutil.copyfile(picture, work)
    (BOX_SHARED / f"maps-{call}.txt").write_text(Path("/proc/self/maps").read_text())
    if call == "call":
        plugin.ZIDurirMoiveInfo.resizePic(None, work, int(width), int(height))  # it uses no screen


def run(call):
    counts = BOX_SHARED / f"counts-{call}.txt"
    subprocess.run(
        ["simulator/box", "qemu-arm", "-E", "PYTHONHASHSEED=0",
         "-plugin", f"/opt/zek/{PLUGIN},out={counts}", "/opt/arm/usr/bin/python3.13",
         "-m", "bench.instructions", "guest", str(BOX_SHARED / "big.png"), *map(str, POSTER), call],
        check=True, env={**os.environ, "ZEK_BUILD": "arm"}, stdout=subprocess.DEVNULL)
    blocks = collections.Counter()
    for line in (SHARED / counts.name).read_text().splitlines():
        address, count = line.split()
        blocks[int(address, 16)] += int(count)
    return blocks, mappings(SHARED / f"maps-{call}.txt")


def mappings(path):
    """(start, end, file, base) of each mapped file, base being where the file's start lies."""
    found, bases = [], {}
    for line in path.read_text().splitlines():
        fields = line.split()
        start, end = (int(each, 16) for each in fields[0].split("-"))
        name = fields[5] if len(fields) > 5 else "[anonymous]"
        bases.setdefault(name, start - int(fields[2], 16))
        found.append((start, end, name))
    return sorted((start, end, name, bases[name]) for start, end, name in found)


def symbols(library):
    """(start, end, name) of the functions of an ARM library, from its own table."""
    output = subprocess.check_output(["arm-linux-gnueabihf-nm", "-C", "-S", "--defined-only", library], text=True)
    found = []
    for line in output.splitlines():
        fields = line.split(maxsplit=3)
        if len(fields) == 4 and fields[2] in "tTwW":
            start = int(fields[0], 16) & ~1  # the low bit marks Thumb code
            found.append((start, start + int(fields[1], 16), fields[3]))
    return sorted(found)


def attribute(blocks, maps, functions):
    """Instructions by library, and by function within our module."""
    starts = [each[0] for each in maps]
    libraries, inside = collections.Counter(), collections.Counter()
    function_starts = [each[0] for each in functions]
    for address, count in blocks.items():
        index = bisect.bisect_right(starts, address) - 1
        start, end, name, base = maps[index] if index >= 0 else (0, 0, "?", 0)
        name = os.path.basename(name) if address < end else "[unmapped]"
        libraries[name] += count
        if name == MODULE:
            at = bisect.bisect_right(function_starts, address - base) - 1
            function = functions[at][2] if at >= 0 and address - base < functions[at][1] else "?"
            inside[function] += count
    return libraries, inside


def main():
    PLUGIN.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["gcc", "-O2", "-shared", "-fPIC", "-o", str(PLUGIN), "bench/count_instructions.c"], check=True)
    from PIL import Image

    Image.linear_gradient("L").resize(SOURCE).save(SHARED / "big.png")
    functions = symbols(BUILD / "plugin" / MODULE)
    run("none")  # so that the caches of compiled modules are alike for the two that count
    (libraries, inside), (without, without_inside) = (attribute(*run(call), functions) for call in ("call", "none"))
    total = sum(libraries.values()) - sum(without.values())
    libraries.subtract(without)
    inside.subtract(without_inside)
    print("resizePic {}×{} grey PNG to {}×{} on ARM: {:,} instructions".format(*SOURCE, *POSTER, total))
    print("| where | instructions | share |\n| --- | ---: | ---: |")
    for name, count in libraries.most_common():
        if abs(count) >= total / 1000:
            print(f"| {name} | {count:,} | {count / total:.1%} |")
    for name, count in inside.most_common(TOP):
        print(f"| {MODULE}: {name} | {count:,} | {count / total:.1%} |")


if __name__ == "__main__":
    if sys.argv[1:2] == ["guest"]:
        guest(*sys.argv[2:])
    else:
        main()
