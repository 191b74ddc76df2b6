"""The reference for resizePic. It runs under Debian's Python, which has Pillow."""

import json
import math
import random
import shutil
import sys

from PIL import Image, ImageChops, ImageFilter, ImageStat

from .measure import seconds


def make(path, *size):
    """Like a photograph, it has smooth areas, edges and grain."""
    scene = Image.open("simulator/web/pictures/lighthouse-backdrop.jpg").resize(size, Image.LANCZOS)
    dice = random.Random(1)
    for grain, share in ((24, 0.15), (5, 0.08), (1, 0.05)):
        small = (size[0] // grain, size[1] // grain)
        noise = Image.frombytes("RGB", small, dice.randbytes(3 * small[0] * small[1])).resize(size, Image.BICUBIC)
        scene = Image.blend(scene, noise, share)
    scene.filter(ImageFilter.UnsharpMask()).save(path, quality=90)


WORK = "/tmp/pillow.jpg"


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


print(json.dumps({"make": make, "timed": timed, "compare": compare}[sys.argv[1]](*json.loads(sys.argv[2]))))
