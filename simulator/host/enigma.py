"""The host's native layer: timers, geometry, drawn widgets, pictures and services."""

import collections.abc
import contextlib
import itertools
import os
import re
import signal
import struct
import subprocess
import urllib.parse
import weakref
from typing import NamedTuple

import mainloop

desktop_width = 1920
IMAGE = 1  # the receiver image whose behaviour is copied, 1 or 2; set by the driver

COLOUR_ESCAPE = re.compile(r"\\c(.{8})")


class Image(NamedTuple):
    """What a receiver image does in a way of its own. All that is not here is alike on every image,
    but for the key maps, which are tables of their own in keymap.IMAGES under the same number."""

    picture_kinds: frozenset  # what ePicLoad decodes; it refuses a file of any other kind
    shortest_picture: int  # the fewest bytes that ePicLoad reads a picture from
    pixmap_loaders: dict  # what LoadPixmap loads, by the end of the name (letter case counting)
    pixmap_detects: bool  # whether LoadPixmap takes autoDetect=, to go by the content
    open_failure_sticks: bool  # a screen constructor that raises leaves the session without a modal screen
    one_player: bool  # a player's InfoBar parts exist once, so a second player cannot be made
    player: str  # the last parameter of MoviePlayer's constructor
    console_runs_lists: bool  # Console runs a list entry as a program with its arguments, not only texts
    console_cancels: frozenset  # the actions of Console that ask whether to cancel the command under way
    console_ignores: frozenset  # the signals that a command of the console's container starts ignoring
    console_decoding: str  # how Console decodes each chunk of output: the errors mode of bytes.decode
    console_locale: dict  # the locale that the host's start script sets, which its commands inherit
    guide: str  # the form of the programme guide and its event view


_PICTURES = frozenset({"png", "jpeg", "bmp", "gif", "svg+xml"})
_PIXMAPS = {".png": "png", ".jpg": "jpeg", ".svg": "svg+xml"}
_IGNORED = frozenset({signal.SIGPIPE, signal.SIGXFSZ})  # as the host's interpreter ignores them
IMAGES = {
    1: Image(_PICTURES, 10, _PIXMAPS, False, True, False, "infobar", False, frozenset({"red"}), _IGNORED,
             "ignore", {"LC_ALL": "en_GB.utf8"}, "PLI"),
    2: Image(_PICTURES | {"webp"}, 12, _PIXMAPS | {".gif": "gif", ".webp": "webp"}, True, False, True,
             "fromMovieSelection", True, frozenset({"ok", "cancel", "red"}),
             _IGNORED | {signal.SIGINT, signal.SIGQUIT}, "replace", {"LC_CTYPE": "en_US.UTF-8"}, "ATV"),
}


def image():
    """The ways of the image that is copied."""
    return IMAGES[IMAGE]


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


class eTimer:
    """Fires its callbacks from the event loop. `callback` is a plain list, and `timeout` is the timer
    itself, whose get() gives that list; there is no `timeout.connect`."""

    _starts = itertools.count()

    def __init__(self):
        mainloop.require_loop("a timer")
        self.callback = []

    @property
    def timeout(self):
        return self

    def get(self):
        return self.callback

    def start(self, milliseconds, single_shot=False, /):
        mainloop.require_loop("a timer")
        milliseconds = int.__index__(milliseconds)
        if not isinstance(single_shot, int):
            raise TypeError(f"eTimer.start: single_shot must be a whole number or a bool, not {single_shot!r}")
        self._period = None if single_shot else max(milliseconds, 1)
        self.turn = (mainloop.now + milliseconds, next(self._starts))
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
        for callback in list(self.callback):
            if callable(callback):  # the C++ side skips what it cannot call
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
        if self.kind == "webp":
            return _webp_dimensions(content)
        return None

    def decodes(self):
        """Whether a decoder makes a picture of the file: it needs the picture's data, not only the
        header that names its size, so a file cut after its header fails."""
        if self.kind == "svg+xml":
            return True
        whole = _WHOLE.get(self.kind)
        return self.dimensions() is not None and (whole is None or whole(self.content))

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
        """The picture in the file, if it is one that decodes (and, given a kind, of that kind). The
        host's loaders open the file on the event loop."""
        mainloop.require_no_fifo(path, "the picture loader")
        if os.path.isfile(path) and os.access(path, os.R_OK):
            with open(path, "rb") as file:
                content = file.read()
            found = cls.kind_of(content)
            picture = cls(path, found, content, size)
            if found is not None and kind in (None, found) and picture.decodes():
                return picture
        return None


def _webp_dimensions(content):
    """Width and height from the first chunk of a WEBP file, each of the three kinds its own way."""
    chunk = content[12:16]
    if chunk == b"VP8 " and len(content) >= 30:
        return tuple(each & 0x3FFF for each in struct.unpack("<HH", content[26:30]))
    if chunk == b"VP8L" and len(content) >= 25 and content[20] == 0x2F:
        bits = struct.unpack("<I", content[21:25])[0]
        return (bits & 0x3FFF) + 1, (bits >> 14 & 0x3FFF) + 1
    if chunk == b"VP8X" and len(content) >= 30:
        return (int.from_bytes(content[24:27], "little") + 1, int.from_bytes(content[27:30], "little") + 1)
    return None


def _png_whole(content):
    """The header first, some picture data, and the closing chunk, each chunk whole."""
    at, kinds = 8, []
    while at + 12 <= len(content):
        length, kind = struct.unpack(">I4s", content[at : at + 8])
        if at + 12 + length > len(content):
            return False
        kinds.append(kind)
        if kind == b"IEND":
            return kinds[0] == b"IHDR" and b"IDAT" in kinds
        at += 12 + length
    return False


def _jpeg_whole(content):
    """A scan begins after the tables; what is cut off within it, the decoder fills in."""
    at = 2
    while at + 4 <= len(content) and content[at] == 0xFF:
        if content[at + 1] == 0xDA:
            return True
        at += 2 + struct.unpack(">H", content[at + 2 : at + 4])[0]
    return False


def _gif_sub_blocks_end(content, at):
    while at < len(content):
        if content[at] == 0:
            return at + 1
        at += 1 + content[at]
    return None


def _gif_colour_table(flags):
    return 3 << ((flags & 7) + 1) if flags & 0x80 else 0


def _gif_whole(content):
    """A first image, whole, after the screen's description and any extensions."""
    if len(content) < 13:
        return False
    at = 13 + _gif_colour_table(content[10])
    while at < len(content):
        if content[at] == 0x2C and at + 10 <= len(content):  # an image's description, then its data
            start = at + 10 + _gif_colour_table(content[at + 9]) + 1
            return _gif_sub_blocks_end(content, start) is not None
        if content[at] != 0x21:  # the end, or what is no block
            return False
        at = _gif_sub_blocks_end(content, at + 2)
        if at is None:
            return False
    return False


def _bmp_whole(content):
    """Every row of an uncompressed bitmap, or some data of a compressed one."""
    if len(content) < 34:
        return False
    offset = struct.unpack("<I", content[10:14])[0]
    width, height = struct.unpack("<ii", content[18:26])
    bits, compression = struct.unpack("<HI", content[28:34])
    rows = (width * bits + 31) // 32 * 4 * abs(height) if compression == 0 else 1
    return len(content) >= offset + rows


def _riff_whole(content):
    return len(content) >= 8 + struct.unpack("<I", content[4:8])[0]


_WHOLE = {"png": _png_whole, "jpeg": _jpeg_whole, "gif": _gif_whole, "bmp": _bmp_whole, "webp": _riff_whole}


def loadPNG(path):
    return Picture.load(mainloop.require_c_text(path, "loadPNG", none=None), "png")


def loadJPG(path):
    return Picture.load(mainloop.require_c_text(path, "loadJPG", none=None), "jpeg")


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


class _Signal:
    """A signal of the host's C++ layer: get() gives the list of its callables, which it calls."""

    def __init__(self):
        self._callables = []

    def get(self):
        return self._callables


class ePicLoad:
    """Decodes a picture by its content, whatever its name, for the size given in setPara (or to
    startDecode), then calls each PictureData callable with one text: the path and the file's size in
    whole kB. One decode runs at a time, and the picture of a call back is handed over once, by getData,
    which must come before the next decode. When the last reference to it goes, a decode under way ends
    with it, and no call back comes."""

    DECODE_TIME = 10  # milliseconds

    def __init__(self):
        self.PictureData = _Signal()
        self.parameters = None
        self._picture = self._decode = None
        self._unanswered = False  # a call back came, and getData has not been called since

    def setPara(self, parameters):
        """1; 0, without a word, for fewer than seven items or for what is no sequence."""
        if not isinstance(parameters, collections.abc.Sequence) or len(parameters) < 7:
            return 0
        self.parameters = tuple(parameters)
        return 1

    def startDecode(self, path, x=0, y=0, asynchronous=True, /):
        """0 if the decode starts; the call back follows from the event loop, also when the decode then
        fails (getData gives None). 1, and no call back ever, for a file that cannot be opened, is too
        short or of a kind the image does not know, before any size is set, after a call back whose
        picture getData has not taken, and while another decode of this decoder runs: that one is then
        cancelled too, so that neither picture arrives. A size given here (x and y) is the one decoded
        for. The file is opened on the calling thread: a FIFO blocks it until something writes."""
        mainloop.require_c_text(path, "ePicLoad.startDecode", none=None)
        given = (int.__index__(x), int.__index__(y))
        if not isinstance(asynchronous, int):
            raise TypeError(f"ePicLoad.startDecode: async must be a whole number or a bool, not {asynchronous!r}")
        if self._decode is not None:
            self._decode.stop()
            self._decode = None
            return 1
        if self._unanswered:
            return 1
        mainloop.require_no_fifo(path, "ePicLoad.startDecode")
        content = self._read(path)
        kind = Picture.kind_of(content) if content is not None else None
        if self.parameters is None or kind not in image().picture_kinds:
            return 1
        picture = Picture(path, kind, content, given if all(given) else self.parameters[:2])
        info = f"{path}\n{len(content) // 1024} kB\n"
        self._picture = None
        self._decode = eTimer()
        itself = weakref.ref(self)  # the decode under way does not keep its decoder
        self._decode.callback.append(
            lambda: itself() is not None and itself()._decoded(picture if picture.decodes() else None, info))
        self._decode.start(self.DECODE_TIME if asynchronous else 0, True)
        return 0

    @staticmethod
    def _read(path):
        try:
            with open(path, "rb") as file:
                content = file.read()
        except OSError:
            return None
        return content if len(content) >= image().shortest_picture else None

    def _decoded(self, picture, info):
        self._decode, self._picture, self._unanswered = None, picture, True
        for callback in list(self.PictureData.get()):
            callback(info)

    def getData(self):
        """The decoded picture, handed over once; None after a failed decode."""
        picture, self._picture, self._unanswered = self._picture, None, False
        return picture


class eServiceReference:
    """A service, from its text or from a type, flags and a path. Any text parses without complaint:
    what is not a number leaves the type invalid (-1)."""

    NUMBER = re.compile(r"\s*[-+]?\d+")

    def __init__(self, *arguments):
        self.type, self.flags, self.path, self.name = -1, 0, "", ""
        if len(arguments) == 1:
            self._parse(mainloop.require_c_text(arguments[0], "eServiceReference"))
        elif len(arguments) in (2, 3):
            self.type, self.flags = (int.__index__(each) for each in arguments[:2])
            if len(arguments) == 3:
                self.path = mainloop.require_c_text(arguments[2], "eServiceReference")
        elif arguments:
            raise TypeError(f"eServiceReference takes a text, or a type, flags and a path, not {arguments!r:.80}")

    def _parse(self, text):
        fields = text.split(":") + [""] * 12
        numbers = [self.NUMBER.match(field) for field in fields[:2]]
        self.type = int(numbers[0].group()) if numbers[0] else -1
        self.flags = int(numbers[1].group()) if numbers[1] else 0
        self.path = urllib.parse.unquote(fields[10], errors="surrogateescape")
        self.name = fields[11]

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


class _Command:
    """A command of the console's container, under way. Its pipes are read from the event loop alone,
    as the host reads them: a command that fills a pipe (64 KiB) waits until the loop runs again."""

    HANG_UP_GRACE = 1.0  # seconds in which a command that has closed its output is taken to be ending

    def __init__(self, child, answers):
        self.child, self.answers = child, answers  # answers: the write end of its input, never written
        for pipe in (child.stdout, child.stderr):
            os.set_blocking(pipe.fileno(), False)
        mainloop.busy.add(self)

    @staticmethod
    def read(pipe, at_most):
        """What waits in the pipe, at most so much; b"" once it has hung up, None while nothing waits."""
        try:
            return os.read(pipe.fileno(), at_most)
        except BlockingIOError:
            return None

    def errors(self, at_most):
        """All the error output that waits, in chunks of at most so much, until the command is killed."""
        while not self.child.stderr.closed and (chunk := self.read(self.child.stderr, at_most)):
            yield chunk

    def end(self):
        """What the host does once standard output has hung up: it waits for the command, with the whole
        event loop blocked, and what the command writes to its standard error meanwhile is never read."""
        try:
            self.child.wait(self.HANG_UP_GRACE)
        except subprocess.TimeoutExpired:
            mainloop.keep(mainloop.HostFault(
                "a command of the console closed its standard output and went on, which blocks a "
                "receiver's event loop until the command ends"))
            self.child.wait()
        self.close()

    def close(self):
        self.child.stdout.close()
        self.child.stderr.close()
        os.close(self.answers)
        mainloop.busy.discard(self)

    def status(self):
        """The exit status; a command ended by a signal counts as a success."""
        return max(self.child.returncode, 0)

    def kill(self):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.child.pid, signal.SIGKILL)
        self.close()


_CHILD_SIGNALS = (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT, signal.SIGQUIT)


@contextlib.contextmanager
def _inherited(ignored):
    """While it lasts, a child that is started inherits the signals of `ignored` as ignored and the
    others of _CHILD_SIGNALS as they are by default, whatever this process does with them."""
    before = {each: signal.signal(each, signal.SIG_IGN if each in ignored else signal.SIG_DFL)
              for each in _CHILD_SIGNALS}
    try:
        yield
    finally:
        for each, handler in before.items():
            if handler is not None:  # None: set outside Python, which cannot be put back
                signal.signal(each, handler)


def _inheritable_from(lowest):
    """The descriptors of this process from `lowest` up that a child would inherit."""
    found = []
    for name in os.listdir("/proc/self/fd"):
        with contextlib.suppress(OSError):  # the listing's own descriptor is gone by now
            if int(name) >= lowest and os.get_inheritable(int(name)):
                found.append(int(name))
    return found


class eConsoleAppContainer:
    """Runs one command at a time: `execute(text)` through /bin/sh -c, `execute(program, argv0, ...)`
    directly. The command runs in a session of its own in /home/root, with the host's environment; its
    input is a pipe that is never written, and its standard output and standard error are pipes of
    their own, both handed to `dataAvail` as bytes. `appClosed` gives the exit status (0 after a
    signal) once standard output hangs up; after `kill()` it never comes."""

    READ_AT_MOST = 2047  # bytes that the host reads of a pipe at a time
    WAKE = 1  # milliseconds between two looks at the pipes here
    FOLDER = "/home/root"
    KEPT_FROM = 90  # the child closes the descriptors from 3 up to this one, and lets the others through

    def __init__(self):
        mainloop.require_loop("the console's container")
        self.dataAvail = _Callbacks()
        self.appClosed = _Callbacks()
        self._command = None
        self._wake = eTimer()
        self._wake.callback.append(self._look)

    def running(self):
        return self._command is not None

    def execute(self, *command):
        mainloop.require_loop("the console's container")
        if not command or not all(isinstance(each, str) for each in command):
            raise mainloop.keep(TypeError("cmd is not a string!"))
        mainloop.require_utf8(command[0], "the console's command")
        if self.running():
            return -1
        arguments = ["/bin/sh", "-c", command[0]] if len(command) == 1 else list(command[1:])
        refused = next((at for at, each in enumerate(arguments) if not _encodes(each)), None)
        self._start(command[0] if len(command) > 1 else "/bin/sh", arguments[:refused] or [""])
        if refused is not None:
            raise mainloop.keep(SystemError(f"the console's argument {arguments[refused]!r} does not encode as UTF-8"))
        return 0

    @staticmethod
    def environment():
        """The host's own, as the image's start script sets it; nothing of the pretend receiver's."""
        return {"HOME": "/home/root", "PATH": os.environ["PATH"], **image().console_locale}

    def _start(self, program, arguments):
        answers_from, answers = os.pipe()
        started = dict(stdin=answers_from, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.FOLDER,
                       env=self.environment(), start_new_session=True, restore_signals=False,
                       pass_fds=_inheritable_from(self.KEPT_FROM))
        try:
            with _inherited(image().console_ignores):
                child = subprocess.Popen(arguments, executable=program, **started)
        except OSError:
            # The host's child leaves with 0 when it cannot run the program.
            child = subprocess.Popen(["/bin/sh", "-c", "exit 0"], **started)
        finally:
            os.close(answers_from)
        self._command = _Command(child, answers)
        self._wake.start(self.WAKE)

    def _look(self):
        """One wake of the host's loop: a chunk of standard output, then all the error output that waits;
        once standard output has hung up, the end."""
        command = self._command
        output = command.read(command.child.stdout, self.READ_AT_MOST)
        for chunk in itertools.chain([output] if output else [], command.errors(self.READ_AT_MOST)):
            for callback in list(self.dataAvail):
                callback(chunk)
        if output != b"" or self._command is not command:
            return
        command.end()
        self._wake.stop()
        self._command = None
        for callback in list(self.appClosed):
            callback(command.status())

    def kill(self):
        """SIGKILL to the command's process group; no appClosed comes."""
        mainloop.require_loop("the console's container")
        if self._command is not None:
            self._command.kill()
            self._command = None
            self._wake.stop()


def _encodes(text):
    try:
        text.encode()
    except UnicodeEncodeError:
        return False
    return True
