"""What is on the television, as a list of shapes from back to front, in pixels of 1920 x 1080."""

import re
import string
import textwrap
from typing import NamedTuple

WIDTH, HEIGHT = 1920, 1080
CHARACTER_WIDTH, LINE_HEIGHT = 0.52, 1.25  # in font sizes
ESCAPE = re.compile(r"\\c(.{8})")


class Box(NamedTuple):
    x: int
    y: int
    width: int
    height: int


class Fill(NamedTuple):
    box: Box
    colour: str  # "rrggbb"
    opacity: float = 1.0
    marks_selection: bool = False


class Image(NamedTuple):
    box: Box  # what the picture covers, within its widget
    picture: object
    drawn: tuple = None  # the width and height that it is drawn at, when not those of the box


class Text(NamedTuple):
    box: Box
    text: str  # with the host's colour escapes
    size: int
    colour: str
    halign: str = "left"
    valign: str = "top"
    wraps: bool = False
    monospaced: bool = False

    def lines(self, columns, most):
        """At most so many lines of at most so many characters: lists of (character, colour)."""
        colour, lines = self.colour, []
        for paragraph in self.text[:20_000].rstrip("\n").expandtabs(4).split("\n")[:most]:
            cells = []
            for number, piece in enumerate(ESCAPE.split(paragraph)):
                if number % 2:
                    colour = "".join(digit if digit in string.hexdigits else f"{ord(digit) & 15:x}" for digit in piece[2:])
                else:
                    cells += [(each if each.isprintable() else " ", colour) for each in piece]
            plain = "".join(character for character, _ in cells)
            if not self.wraps or len(plain) <= columns:
                lines.append(cells[:columns])
                continue
            end = 0
            for line in textwrap.wrap(plain, max(columns, 1)):
                start = plain.index(line, end)
                end = start + len(line)
                lines.append(cells[start:end])
        return lines[:most]


def _box(widget, origin=Box(0, 0, 0, 0)):
    x, y = widget.position().values
    return Box(origin.x + x, origin.y + y, *widget.size().values)


def _background(widget, box):
    colour = widget.look.get("backgroundColor")  # "#ttrrggbb", where tt is its transparency
    if colour and widget.look.get("transparent") != "1":
        yield Fill(box, colour[3:], 1 - int(colour[1:3], 16) / 255, widget.look.get("name") == "selectionMark")


def _rows(widget, box, colour):
    height = widget.owner.row_height()
    for number, (columns, selected) in enumerate(widget.owner.page()):
        top = box.y + number * height
        if selected:
            bar = widget.look.get("backgroundColorSelected", "#001f6fd0")[3:]
            yield Fill(Box(box.x, top, box.width, height), bar, marks_selection=True)
        for x, text in columns:
            place = Box(box.x + max(x, 0), top, box.width - abs(x), height)
            yield Text(place, text.replace("\n", " "), widget.font_size, colour, "right" if x < 0 else "left", "center")


def shown_text(owner):
    """What a widget shows of its text: a label shows str() of what it was given."""
    return owner.shown() if hasattr(owner, "shown") else owner.getText()


def _image(widget, box):
    """A loaded picture is drawn at its own size from the widget's corner, and cut at its edges, unless
    the skin asks for it to be scaled; a decoded one was made for the size that its widget asked."""
    picture = widget.picture
    own = picture.dimensions() if picture.size is None and widget.look.get("scale", "0") == "0" else None
    if own is None:
        return Image(box, picture)
    return Image(Box(box.x, box.y, min(own[0], box.width), min(own[1], box.height)), picture, own)


def _shapes(widget, origin):
    box, look, owner = _box(widget, origin), widget.look, widget.owner
    colour = look.get("foregroundColor", "#00f2f4f8")[3:]
    yield from _background(widget, box)
    if widget.picture is not None:
        yield _image(widget, box)
    elif hasattr(owner, "page"):
        yield from _rows(widget, box, colour)
    elif hasattr(owner, "getText") and shown_text(owner):
        text = shown_text(owner).split("\n", getattr(owner, "first_line", 0))[-1]
        yield Text(box, text, widget.font_size, colour, look.get("halign", "left"), look.get("valign", "top"),
                   widget.wraps, look.get("font", "").startswith("Console"))


def drawn(session):
    """The screens that are seen, from back to front: a small one lets the one beneath it show."""
    screens = []
    for screen in reversed(session.stack):
        if not screen.instance.visible:  # hidden on top of the stack, as the console can be
            continue
        screens.insert(0, screen)
        if screen.instance.size().values == (WIDTH, HEIGHT):
            break
    return screens + session.shown_dialogs


def of(session):
    """The screens that are seen, as shapes."""
    shapes = [Fill(Box(0, 0, WIDTH, HEIGHT), "05080f")]
    for screen in drawn(session):
        origin = _box(screen.instance)
        shapes += _background(screen.instance, origin)
        for widget in sorted(screen.instance.children, key=lambda each: int(each.look.get("zPosition", 0))):
            if widget.visible:
                shapes += _shapes(widget, origin)
    return shapes
