"""Draws a scene: as SVG, as plain text, or in a terminal's colours."""

import base64
import itertools
import os
from dataclasses import dataclass
from xml.sax.saxutils import escape

from .scene import CHARACTER_WIDTH, HEIGHT, LINE_HEIGHT, WIDTH, Fill, Image

SHARE = {"left": 0, "top": 0, "center": 0.5, "right": 1, "bottom": 1}  # of the free room, before a text


def _svg_text(shape):
    box, pitch = shape.box, shape.size * LINE_HEIGHT
    lines = shape.lines(round(box.width / (shape.size * CHARACTER_WIDTH)), max(int(box.height / pitch), 1))
    x = box.x + box.width * SHARE[shape.halign]
    top = box.y + (box.height - len(lines) * pitch) * SHARE[shape.valign]
    anchor = {"left": "start", "center": "middle", "right": "end"}[shape.halign]
    font = ' font-family="Liberation Mono, monospace"' if shape.monospaced else ""
    for number, line in enumerate(lines):
        spans = "".join(
            f'<tspan fill="#{colour}">{escape("".join(character for character, _ in cells))}</tspan>'
            for colour, cells in itertools.groupby(line, key=lambda cell: cell[1])
        )
        y = top + number * pitch + shape.size * 0.97
        yield f'<text x="{x:.0f}" y="{y:.0f}" font-size="{shape.size}" text-anchor="{anchor}"{font}>{spans}</text>'


def as_svg(shapes):
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {WIDTH} {HEIGHT}" xml:space="preserve" '
             'font-family="Liberation Sans, Arial, Helvetica, sans-serif">']
    for shape in shapes:
        place = 'x="{}" y="{}" width="{}" height="{}"'.format(*shape.box)
        if isinstance(shape, Fill):
            parts.append(f'<rect {place} fill="#{shape.colour}" opacity="{shape.opacity:.2f}"/>')
        elif isinstance(shape, Image):
            content = base64.b64encode(shape.picture.content).decode()
            picture = f'href="data:image/{shape.picture.kind};base64,{content}"'
            if shape.drawn is None:
                parts.append(f"<image {place} {picture}/>")
            else:  # an inner drawing cuts what lies beyond the widget
                width, height = shape.drawn
                parts.append(f'<svg {place}><image x="0" y="0" width="{width}" height="{height}" {picture}/></svg>')
        else:
            parts += _svg_text(shape)
    return "\n".join([*parts, "</svg>\n"])


@dataclass
class _Cell:
    character: str = " "
    colour: str = "ffffff"
    background: str = "000000"
    selected: bool = False


def _grid(shapes, columns, rows):
    grid = [[_Cell() for _ in range(columns)] for _ in range(rows)]

    def write(row, column, cells):
        for at, (character, colour) in enumerate(cells, column):
            if 0 <= row < rows and 0 <= at < columns:
                grid[row][at].character, grid[row][at].colour = character, colour

    for shape in shapes:
        x, y, width, height = shape.box
        left, top = round(x * columns / WIDTH), round(y * rows / HEIGHT)
        width, height = round((x + width) * columns / WIDTH) - left, round((y + height) * rows / HEIGHT) - top
        if isinstance(shape, Fill):
            for line in grid[max(top, 0) : max(top + height, 0)] if shape.opacity > 0.5 else []:
                for cell in line[max(left, 0) : max(left + width, 0)]:
                    cell.character, cell.background, cell.selected = " ", shape.colour, shape.marks_selection
        elif isinstance(shape, Image):
            # A picture is its name in brackets; one that only decorates is left out.
            if "/skin/images/" not in shape.picture.path and width > 2:
                name = os.fsencode(os.path.basename(shape.picture.path)).decode(errors="replace")
                label = f"[{name[: width - 2]}]"
                write(top + height // 2, left + (width - len(label)) // 2, [(each, "9aa6bb") for each in label])
        else:
            lines = shape.lines(width, max(height, 1))
            first = top + int(max(height - len(lines), 0) * SHARE[shape.valign])
            for row, line in enumerate(lines, first):
                write(row, left + int((width - len(line)) * SHARE[shape.halign]), line)
    return grid


def as_text(shapes, columns, rows):
    """What is selected has "░" behind it."""
    return "\n".join(
        "".join("░" if cell.selected and cell.character == " " else cell.character for cell in line).rstrip()
        for line in _grid(shapes, columns, rows)
    )


def as_ansi(shapes, columns, rows):
    def rgb(colour):
        return ";".join(str(value) for value in bytes.fromhex(colour))

    return [
        "".join(
            f"\x1b[38;2;{rgb(colour)};48;2;{rgb(background)}m" + "".join(cell.character for cell in cells)
            for (colour, background), cells in itertools.groupby(line, key=lambda cell: (cell.colour, cell.background))
        )
        for line in _grid(shapes, columns, rows)
    ]
