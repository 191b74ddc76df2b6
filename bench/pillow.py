"""The reference for resizePic. It runs under Debian's Python, which has Pillow."""

import json
import math
import random
import shutil
import sys

from PIL import Image, ImageChops, ImageFilter, ImageStat

from .measure import rise, seconds


def make_flat(path, *size):
    """A grey picture of few bytes and many pixels, such as a server may send."""
    Image.linear_gradient("L").resize(size).save(path)


def make(path, *size):
    """Like a photograph, it has smooth areas, edges and grain."""
    scene = Image.open("simulator/web/pictures/lighthouse-backdrop.jpg").resize(size, Image.LANCZOS)
    dice = random.Random(1)
    for grain, share in ((24, 0.15), (5, 0.08), (1, 0.05)):
        small = (size[0] // grain, size[1] // grain)
        noise = Image.frombytes("RGB", small, dice.randbytes(3 * small[0] * small[1])).resize(size, Image.BICUBIC)
        scene = Image.blend(scene, noise, share)
    scene.filter(ImageFilter.UnsharpMask()).save(path, quality=90)


WORK, WORK_PNG = "/tmp/pillow.jpg", "/tmp/pillow.png"


def timed(source, runs, *size):
    """Pillow's time for the same work, at the same JPEG quality. Its result stays in WORK."""
    return seconds(lambda: Image.open(WORK).resize(size, Image.LANCZOS).save(WORK, quality=75),
                   lambda: shutil.copyfile(source, WORK), runs)


def compare(source, ours, *size):
    """How close Pillow's result and ours are to the exact one, in dB."""

    def closeness(path):
        exact = Image.open(source).resize(size, Image.LANCZOS)
        errors = ImageStat.Stat(ImageChops.difference(Image.open(path), exact)).rms
        return 10 * math.log10(255**2 * len(errors) / sum(error**2 for error in errors))

    return closeness(WORK), closeness(ours)


def peak(source, *size):
    """KiB by which Pillow's scaling of a copy of the picture raises the peak of memory."""
    shutil.copyfile(source, WORK_PNG)
    return rise(lambda: Image.open(WORK_PNG).resize(size, Image.LANCZOS).save(WORK_PNG, quality=75))


if __name__ == "__main__":
    print(json.dumps({"make": make, "make_flat": make_flat, "timed": timed, "compare": compare, "peak": peak}[sys.argv[1]](*json.loads(sys.argv[2]))))
