"""The host's native layer: timers, geometry, drawn widgets, pictures and services."""

import itertools
import os
import re
import struct
import urllib.parse
import weakref

import mainloop

desktop_width = 1920
IMAGE = 1  # the receiver image whose behaviour is copied, 1 or 2; set by the driver
timers_have_signals = False  # whether eTimer has timeout.connect

COLOUR_ESCAPE = re.compile(r"\\c(.{8})")


class _Pair:
    def __init__(self, first, second):
        self.values = (int.__index__(first), int.__index__(second))


class ePoint(_Pair):
    def x(self):
        return self.values[0]

    def y(self):
        return self.values[1]


class eSize(_Pair):
    def width(self):
        return self.values[0]

    def height(self):
        return self.values[1]


class _Connection:
    def __init__(self, callback):
        self.callback = callback


class _Signal:
    """A connection lasts as long as somebody holds it."""

    def __init__(self):
        self.connections = weakref.WeakSet()

    def connect(self, callback):
        connection = _Connection(callback)
        self.connections.add(connection)
        return connection


class eTimer:
    _starts = itertools.count()

    def __init__(self):
        mainloop.require_loop("a timer")
        self.callback = []
        self._signal = _Signal()
        if timers_have_signals:
            self.timeout = self._signal

    def start(self, milliseconds, single_shot=False):
        mainloop.require_loop("a timer")
        self._period = None if single_shot else max(milliseconds, 1)
        self.turn = (mainloop.now + int.__index__(milliseconds), next(self._starts))
        mainloop.timers.add(self)

    def stop(self):
        mainloop.require_loop("a timer")
        mainloop.timers.discard(self)

    def isActive(self):
        return self in mainloop.timers

    def fire(self):
        if self._period:
            self.start(self._period)
        else:
            self.stop()
        for callback in self.callback + [each.callback for each in self._signal.connections]:
            callback()


def text_width(text, font_size):
    """Every character is equally wide here."""
    return round(len(COLOUR_ESCAPE.sub("", text)) * font_size * 0.52)


class Picture:
    """A loaded picture. It keeps its bytes, so its file may change; `size` is what it was decoded for."""

    KINDS = {b"\xff\xd8\xff": "jpeg", b"\x89PNG": "png", b"GIF8": "gif", b"BM": "bmp", b"<svg": "svg+xml"}

    def __init__(self, path, kind, content, size=None):
        self.path, self.kind, self.content, self.size = path, kind, content, size

    def dimensions(self):
        """Width and height as the file's header gives them, or None where it does not say."""
        content = self.content
        if self.kind == "png" and len(content) >= 24:
            return struct.unpack(">II", content[16:24])
        if self.kind == "gif" and len(content) >= 10:
            return struct.unpack("<HH", content[6:10])
        if self.kind == "bmp" and len(content) >= 26:
            width, height = struct.unpack("<ii", content[18:26])
            return width, abs(height)
        if self.kind == "jpeg":
            at = 2
            while at + 9 <= len(content) and content[at] == 0xFF:
                marker, length = content[at + 1], struct.unpack(">H", content[at + 2 : at + 4])[0]
                if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                    height, width = struct.unpack(">HH", content[at + 5 : at + 9])
                    return width, height
                at += 2 + length
        return None

    def __deref__(self):
        return self

    @classmethod
    def kind_of(cls, content):
        if content[:4] == b"RIFF" and content[8:12] == b"WEBP":
            return "webp"
        head = content.lstrip()
        if head.startswith(b"<?xml"):
            head = head[head.find(b"?>") + 2 :].lstrip()
        return next((kind for magic, kind in cls.KINDS.items() if head.startswith(magic)), None)

    @classmethod
    def load(cls, path, kind=None, size=None):
        """The picture in the file, if it is one (and, given a kind, of that kind)."""
        if os.path.isfile(path) and os.access(path, os.R_OK):
            with open(path, "rb") as file:
                content = file.read()
            found = cls.kind_of(content)
            if found is not None and kind in (None, found):
                return cls(path, found, content, size)
        return None


def loadPNG(path):
    return Picture.load(mainloop.require_utf8(path, "loadPNG"), "png")


def loadJPG(path):
    return Picture.load(mainloop.require_utf8(path, "loadJPG"), "jpeg")


class eWidget:
    """A rectangle on the screen. `look` holds its attributes from the skin."""

    def __init__(self, look, owner=None):
        self.look = look
        self.owner = owner  # the component whose content it shows
        self.children = []
        self.visible = True
        self.title = look.get("title", "")
        self.picture = None
        self.wraps = look.get("noWrap") != "1"
        self.font_size = int(look.get("font", "Regular;30").split(";")[1])
        self._size = eSize(*map(int, look.get("size", "0,0").split(",")))
        places = zip(look.get("position", "0,0").split(","), (1920, 1080), self._size.values)
        self._position = ePoint(
            *((room - own) // 2 if place == "center" else int(place) for place, room, own in places)
        )
        if "pixmap" in look:
            self.setPixmapFromFile(look["pixmap"])

    def _set(self, name, value):
        mainloop.require_loop("a widget")
        setattr(self, name, value)

    def position(self):
        return self._position

    def size(self):
        return self._size

    def move(self, point):
        self._set("_position", ePoint(point.x(), point.y()))

    def resize(self, size):
        self._set("_size", eSize(size.width(), size.height()))

    def show(self):
        self._set("visible", True)

    def hide(self):
        self._set("visible", False)

    def setTitle(self, title):
        self._set("title", mainloop.require_text(title))

    def setNoWrap(self, flag):
        self._set("wraps", not flag)

    def setPixmap(self, picture):
        self._set("picture", picture)

    def setPixmapFromFile(self, path):
        self.setPixmap(Picture.load(path) or mainloop.fault(f"no picture in {path}"))

    def calculateSize(self):
        owner = self.owner
        text = owner.shown() if hasattr(owner, "shown") else owner.getText()
        return eSize(text_width(text, self.font_size), self.font_size)


def getDesktop(_number):
    return eWidget({"size": f"{desktop_width},{desktop_width * 9 // 16}"})


class _Callbacks(list):
    def get(self):
        return self


class ePicLoad:
    """Decodes a picture by its content, whatever its name, for the size given in setPara; then calls
    each PictureData callback with one argument, the picture's information text."""

    def __init__(self):
        self.PictureData = _Callbacks()
        self.parameters = self._picture = None

    def setPara(self, parameters):
        self.parameters = tuple(parameters)

    def startDecode(self, path):
        mainloop.require_utf8(path, "ePicLoad.startDecode")
        size = self.parameters[:2] if self.parameters else None
        self._picture = Picture.load(path, size=size)
        self._info = f"{path}\n{self._picture.kind if self._picture else ''}"
        self._timer = eTimer()
        self._timer.callback = [lambda: [callback(self._info) for callback in self.PictureData]]
        self._timer.start(10, True)
        return 0

    def getData(self):
        return self._picture


class eServiceReference:
    def __init__(self, text_or_type, flags=0, path=""):
        mainloop.require_utf8(text_or_type, "eServiceReference")
        mainloop.require_utf8(path, "eServiceReference")
        self.type, self.flags, self.path, self.name = text_or_type, flags, path, ""
        if isinstance(text_or_type, str):
            fields = text_or_type.split(":") + [""]
            self.type, self.flags, self.name = int(fields[0]), int(fields[1]), fields[11]
            self.path = urllib.parse.unquote(fields[10], errors="surrogateescape")

    def setName(self, name):
        self.name = mainloop.require_text(name)

    def getName(self):
        return self.name

    def getPath(self):
        return self.path


class eServiceCenter:
    """Knows the services that have a name."""

    @classmethod
    def getInstance(cls):
        return cls()

    def info(self, service):
        return self if service.getName() else None

    def getName(self, service):
        return service.getName()
