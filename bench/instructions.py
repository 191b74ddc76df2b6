"""The instructions that `resizePic` costs on 32-bit ARM, against Pillow's for the same work.

`make bench-arm` runs it, under Debian's Python, which has Pillow to make the pictures. The ARM
interpreter runs under qemu's user mode, NEON on as a receiver has it, with the counting plug-in of
count_instructions.c: without the call, with it once and with it twice, so that the differences are
the first call's in a process and that of a call after one of the same sizes (the cold and the warm
call). Pillow is the ARM root's own, under the same interpreter, and does what `make bench` times it
for. A count does not depend on the machine's load: two runs of the same code give the same figures.
Our instructions are told by the library that they run in, and within our module by its functions.

libjpeg looks for NEON in /proc/cpuinfo, which qemu's user mode takes from the machine that runs
it: JSIMD_FORCENEON tells it what a receiver's says. libswscale asks the kernel's hardware flags,
which qemu gives as the processor's.
"""

import bisect
import collections
import os
import shutil
import subprocess
import sys
from pathlib import Path

from .measure import shown

BUILD = Path("build/arm")
SHARED = BUILD / "simulator/var"  # /var/box in the box
BOX_SHARED = Path("/var/box")
PLUGIN = Path("build/bench/count_instructions.so")
MODULE = "plugin.so"
TOP = 8  # functions of the module shown
# What is scaled, from what to what, and the most that ours may cost as a share of Pillow's.
PICTURES = (("backdrop.jpg", (1280, 720), (1920, 1080), 0.36),
            ("poster.jpg", (2000, 3000), (557, 832), 0.32),
            ("big.png", (8000, 8000), (557, 832), 0.40))


def guest(who, picture, width, height, calls):
    """In the box, under ARM: the same start and the same copies in every run, and the calls only where
    they are asked for."""
    work = "/tmp/work" + Path(picture).suffix
    size = (int(width), int(height))
    if who == "ours":
        from Plugins.Extensions.ZIZaZEK import plugin

        step = lambda: plugin.ZIDurirMoiveInfo.resizePic(None, work, *size)  # it uses no screen
    else:
        from PIL import Image

        step = lambda: Image.open(work).resize(size, Image.LANCZOS).save(work, quality=75)
    (BOX_SHARED / f"maps-{who}-{calls}.txt").write_text(Path("/proc/self/maps").read_text())
    for call in range(2):
        shutil.copyfile(picture, work)
        if call < int(calls):
            step()


def run(who, picture, size, calls):
    counts = BOX_SHARED / f"counts-{who}-{calls}.txt"
    subprocess.run(
        ["simulator/box", "qemu-arm", "-E", "PYTHONHASHSEED=0", "-E", "JSIMD_FORCENEON=1",
         "-plugin", f"/opt/zek/{PLUGIN},out={counts}", "/opt/arm/usr/bin/python3.13",
         "-m", "bench.instructions", "guest", who, str(BOX_SHARED / picture), *map(str, size), str(calls)],
        check=True, env={**os.environ, "ZEK_BUILD": "arm"}, stdout=subprocess.DEVNULL)
    blocks = collections.Counter()
    for line in (SHARED / counts.name).read_text().splitlines():
        address, count = line.split()
        blocks[int(address, 16)] += int(count)
    return blocks, mappings(SHARED / f"maps-{who}-{calls}.txt")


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


def counted(who, picture, size, functions):
    """The cold and the warm call's instructions in all, by library, and by function of our module."""
    runs = [attribute(*run(who, picture, size, calls), functions) for calls in range(3)]
    found = []
    for (before, before_inside), (after, after_inside) in zip(runs, runs[1:]):
        libraries, inside = after.copy(), after_inside.copy()
        libraries.subtract(before)
        inside.subtract(before_inside)
        found.append((sum(libraries.values()), libraries, inside))
    return found


def main():
    PLUGIN.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["gcc", "-O2", "-shared", "-fPIC", "-o", str(PLUGIN), "bench/count_instructions.c"], check=True)
    from PIL import Image

    from .pillow import make

    for name, source, _, _ in PICTURES:
        if name.endswith(".png"):
            Image.linear_gradient("L").resize(source).save(SHARED / name)
        else:
            make(SHARED / name, *source)
    functions = symbols(BUILD / "plugin" / MODULE)
    for who in ("ours", "pillow"):  # so that the caches of compiled modules are alike for all that count
        run(who, PICTURES[0][0], PICTURES[0][2], 1)
    table, details = [], []
    for name, source, target, most in PICTURES:
        for which, (ours, libraries, inside), (pillow, pillow_libraries, _) in zip(
                ("cold", "warm"), counted("ours", name, target, functions), counted("pillow", name, target, functions)):
            what = "{}×{} {} to {}×{}, {}".format(*source, name.partition(".")[2].upper(), *target, which)
            ratio, most_text = shown(ours / pillow, most, lambda value, bound: value <= bound, digits=3)
            verdict = "met" if ours / pillow <= most else "MISSED"
            table.append(f"| {what} | {ours:,} | {pillow:,} | {ratio} | ≤ {most_text} | {verdict} |")
            details.extend(breakdown(what, ours, libraries, inside, pillow, pillow_libraries))
    print("`resizePic` on ARM / Pillow, in instructions: the first call in a process (cold), and one after")
    print("a call of the same sizes (warm)")
    print("| picture | ours | Pillow | ratio | target | |\n| --- | ---: | ---: | ---: | --- | --- |")
    print("\n".join(table + details))


def breakdown(what, ours, libraries, inside, pillow, pillow_libraries):
    """Where the instructions of one count go."""
    details = [f"\n{what}, ours: {ours:,} instructions\n| where | instructions | share |\n| --- | ---: | ---: |"]
    details.extend(f"| {library} | {count:,} | {count / ours:.1%} |"
                   for library, count in libraries.most_common() if abs(count) >= ours / 1000)
    details.extend(f"| {MODULE}: {function} | {count:,} | {count / ours:.1%} |"
                   for function, count in inside.most_common(TOP))
    details.append(f"\n{what}, Pillow: {pillow:,} instructions\n| where | instructions | share |\n| --- | ---: | ---: |")
    details.extend(f"| {library} | {count:,} | {count / pillow:.1%} |"
                   for library, count in pillow_libraries.most_common() if abs(count) >= pillow / 100)
    return details


if __name__ == "__main__":
    if sys.argv[1:2] == ["guest"]:
        guest(*sys.argv[2:])
    else:
        main()
