"""Draws the skins' pictures and the invented posters and portraits of the simulator.

The results are committed. To renew them: tools/setup pictures && /usr/bin/python3 tools/draw_pictures.py
"""

import io
import math
import random
import subprocess
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).parent.parent
AMBER, GREY, PANEL = "#f0b429", "#4c5d7d", "#182132"


def draw(path, width, height, body):
    svg = f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">{body}</svg>'
    png = subprocess.run(["rsvg-convert"], input=svg.encode(), capture_output=True, check=True).stdout
    picture = Image.open(io.BytesIO(png))
    picture.convert("RGB" if path.endswith(".jpg") else "RGBA").save(ROOT / path, quality=80, optimize=True)


def sky(*colours):
    stops = "".join(f'<stop offset="{n / (len(colours) - 1)}" stop-color="{each}"/>' for n, each in enumerate(colours))
    return f'<linearGradient id="sky" x2="0" y2="1">{stops}</linearGradient><rect width="100%" height="100%" fill="url(#sky)"/>'


def stars(width, height):
    dice = random.Random(7)
    return "".join(
        f'<circle cx="{dice.uniform(0, width)}" cy="{dice.uniform(0, height)}" r="{dice.uniform(.6, 1.8)}" '
        f'fill="#fff" opacity="{dice.uniform(.3, .9)}"/>'
        for _ in range(90)
    )


def swell(width, top, colours, rise=9, length=46):
    paths = ""
    for n, colour in enumerate(colours):
        crest = " ".join(f"{x},{top + 44 * n + rise * math.sin(x / length + 2 * n)}" for x in range(0, width + 10, 10))
        paths += f'<polygon points="0,2000 {crest} {width},2000" fill="{colour}"/>'
    return paths


def lighthouse(width, height):
    x, y = width * 0.68, height * 0.66
    return (
        sky("#0a1838", "#35477d", "#e58f65", "#e58f65") + stars(width, height * 0.4)
        + f'<g transform="translate({x} {y})"><path d="M0 -282 L-1400 -520 V-170 Z" fill="#ffe9a8" opacity=".3"/>'
        '<path d="M-44 0 L-26 -255 H26 L44 0 Z" fill="#f1ece2"/><path d="M-39 -65 L-35 -125 H35 L39 -65 Z '
        'M-31 -180 L-28 -225 H28 L31 -180 Z" fill="#c2403a"/><rect x="-20" y="-300" width="40" height="40" fill="#ffe9a8"/>'
        '<path d="M-30 -298 L0 -330 L30 -298 Z M-36 -262 H36 V-252 H-36 Z M-190 60 L-110 -4 L-30 -16 L80 -8 L210 60 Z" '
        'fill="#141a2b"/></g>' + swell(width, y + 30, ["#27406b", "#1b3057", "#122345", "#0b1730"])
    )


def salt(width, height):
    y = height * 0.62
    walkers = "".join(
        f'<g transform="translate({width * 0.25 + 62 * n} {y + 22})" fill="#3b2430"><circle cy="-66" r="9"/>'
        '<path d="M-15 0 L-7 -56 H7 L15 0 Z"/></g>'
        for n in range(5)
    )
    return (sky("#4a2a5c", "#d9654b", "#f7c873", "#f7c873") + f'<circle cx="{width * 0.6}" cy="{y - 70}" r="130" fill="#fff3cf"/>'
            + swell(width, y, ["#f0dcc0", "#d8b79a", "#a87d6c", "#5d3f48"], 14, 150) + walkers)


def ferry(width, height):
    y = height * 0.62
    windows = "".join(f'<rect x="{-112 + 30 * n}" y="-62" width="16" height="14" fill="#ffd977"/>' for n in range(8))
    return (
        sky("#03101a", "#0f4655", "#0f4655") + stars(width, y)
        + f'<circle cx="{width * 0.72}" cy="{height * 0.22}" r="62" fill="#e6f2ef"/>'
        f'<g transform="translate({width / 2} {y})"><path d="M-190 -30 H-130 V-80 H-20 V-130 H20 V-80 H130 V-30 H205 '
        f'L160 30 H-165 Z" fill="#02080d"/>{windows}</g>' + swell(width, y + 14, ["#0c3644", "#092a36", "#061d27", "#03121a"])
    )


def lettering(lines, y, size=58, colour="#fff"):
    return "".join(
        f'<text x="50%" y="{y + size * 1.1 * n}" font-family="Liberation Sans" font-weight="bold" font-size="{size}" '
        f'letter-spacing="5" text-anchor="middle" fill="{colour}">{line}</text>'
        for n, line in enumerate(lines)
    )


def portrait(wall, skin, hair, coat, long_hair):
    behind = f'<path d="M62 150 Q58 62 112 62 Q166 62 162 150 L168 236 H56 Z" fill="{hair}"/>' * long_hair
    return (
        sky(wall, "#10151f") + behind
        + f'<path d="M10 320 Q14 232 112 226 Q210 232 214 320 Z" fill="{coat}"/><path d="M94 180 H130 V228 L112 250 L94 228 Z" '
        f'fill="{skin}"/><ellipse cx="112" cy="140" rx="44" ry="56" fill="{skin}"/>'
        f'<path d="M66 138 Q58 72 112 74 Q166 72 158 138 Q146 104 128 102 Q92 116 74 114 Z" fill="{hair}"/>'
    )


def stroke(path):
    return f'<path d="{path}" fill="none" stroke="{AMBER}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'


def main():
    disc = f'<circle cx="40" cy="40" r="40" fill="{PANEL}" opacity=".85"/>'
    draw("main/skin/images/left-right.png", 60, 60, stroke("M8 19 H52 M42 9 L52 19 L42 29 M52 43 H8 M18 33 L8 43 L18 53"))
    draw("main/skin/images/left_arrow.png", 80, 80, disc + stroke("M47 22 L29 40 L47 58"))
    draw("main/skin/images/right_arrow.png", 80, 80, disc + stroke("M33 22 L51 40 L33 58"))
    for module in ("main", "plugin"):
        draw(f"{module}/skin/images/blank.png", 8, 8, "")
    draw("plugin/skin/images/defaultuser.png", 225, 320,
         f'<rect width="100%" height="100%" fill="{PANEL}"/><g fill="{GREY}"><circle cx="112" cy="130" r="48"/>'
         '<path d="M22 320 Q22 200 112 200 Q202 200 202 320 Z"/></g>')
    draw("plugin/skin/images/nocover.jpg", 557, 832,
         f'<rect width="100%" height="100%" fill="{PANEL}"/><rect x="158" y="316" width="240" height="180" rx="14" '
         f'fill="none" stroke="{GREY}" stroke-width="12"/><path d="M252 366 L320 406 L252 446 Z" fill="{GREY}"/>')
    draw("plugin/skin/images/shade.png", 1920, 1080, sky("#020409f0", "#020409ec", "#02040990", "#020409d0"))

    web = "simulator/web/pictures"
    for name, scene, title in (("lighthouse", lighthouse, ["THE LAST", "LIGHTHOUSE"]),
                               ("salt", salt, ["", "SALT ROAD"]), ("ferry", ferry, ["", "NIGHT FERRY"])):
        draw(f"{web}/{name}-poster.jpg", 600, 900, scene(600, 900) + lettering(title, 780))
        draw(f"{web}/{name}-backdrop.jpg", 1280, 720, scene(1280, 720))
    people = [("#3f7f8c", "#e8b998", "#7a3b22", "#233a5e", True), ("#7c6a4a", "#dcae8e", "#d5d5d0", "#2d3b2f", False),
              ("#a0525d", "#9c6644", "#1d1411", "#d9a441", True), ("#4c62a3", "#d9a877", "#15151a", "#8a2f35", False),
              ("#6d4f8f", "#edc4a8", "#b9a06a", "#1f2430", True), ("#49795a", "#7a4b32", "#2a2422", "#54607a", False)]
    for number, (wall, *looks) in enumerate(people, 1):
        for suffix, colour in (("", wall), ("-stage", AMBER)):
            draw(f"{web}/person{number}{suffix}.jpg", 444, 632, f'<g transform="scale(1.975)">{portrait(colour, *looks)}</g>')


main()
