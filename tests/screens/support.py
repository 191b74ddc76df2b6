"""A user's hands on the two plug-ins, and the mishaps that tests arrange."""

import contextlib
import functools
import importlib
import json
import os
import re
import resource
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib
from pathlib import Path

from simulator.web import Reply

MANAGER = "Plugins.SystemPlugins.DevoZorozavIZI"
MOVIES = "Plugins.Extensions.ZIZaZEK"
HDD, USB = Path("/media/hdd"), Path("/media/usb")
INI = Path("/home/root/.config/rclone/rclone.conf")
FAVOURITES = Path("/etc/enigma2/zekzizafav.cfg")
BLUE, WHITE = "\\c000F5FA5", "\\c00??????"

# The receiver image whose host the tests copy, unless a test names another.
IMAGE = int(os.environ.get("ZEK_IMAGE", "1"))

HOSTILE_NAMES = ["a'; touch x; '", '$(touch x) `touch x` "', "line\nfeed", "-rf", "čaj \udce9"]


def module(name):
    return importlib.import_module(name)


def name_of(screen):
    return type(screen).__name__


def console_output(screen):
    """What the commands of the host's console wrote, without the lines that it writes of its own."""
    text = screen["body"].getText()
    if module("enigma").IMAGE == 1:
        return text.removeprefix("Execution progress:\n\n").split("Execution finished!!")[0]
    return re.sub(r">>> Running command \d+: '.*?'\.\n|>>> Commands? finished\.\n$", "", text, flags=re.DOTALL)


def write(path, content=""):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(content if isinstance(content, bytes) else content.encode())
    return path


def fill_disk(disk=USB):
    with contextlib.suppress(OSError), open(disk / "~filler", "wb", buffering=0) as file:
        while True:
            file.write(bytes(4096))


def png(width, height):
    def chunk(kind, content):
        return struct.pack(">I", len(content)) + kind + content + struct.pack(">I", zlib.crc32(kind + content))

    rows = zlib.compress(bytes((width + 1) * min(height, 2000)))
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", rows) + chunk(b"IEND", b"")


def gif(width, height):
    """One image of two colours, all of the first."""
    screen = struct.pack("<HHBBB", width, height, 0x80, 0, 0) + bytes(6)
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02\x02\x44\x01\x00"
    return b"GIF89a" + screen + image + b"\x3b"


def webp(width, height):
    """A lossless one: its header, and the data that the decoder would read."""
    data = b"\x2f" + struct.pack("<I", (width - 1) | (height - 1) << 14) + bytes(11)
    chunk = b"VP8L" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"WEBP" + chunk


def jpeg_size(content):
    at = content.index(b"\xff\xc0")
    return struct.unpack(">HH", content[at + 5 : at + 9])[::-1]


def place_of(widget):
    return widget.instance.position().values + widget.instance.size().values


# A sanitized build checks the type of an error with descriptors of its own, the first time that it
# meets it at a place. So a test meets the same failure first with descriptors to spare.
SANITIZED = os.environ.get("ZEK_BUILD") == "sanitize"


# What an action tells when it has no thread for its worker.
NO_THREAD = "Not enough memory to start the task.\ncan't start new thread"


@contextlib.contextmanager
def threads_used_up(granted=0):
    """As when memory is so short that no new thread's stack fits: the event loop starts no thread
    after the first `granted`, while the web services, on threads of their own, go on."""
    start = threading._start_joinable_thread
    left = [granted]

    def refuse(*arguments, **options):
        if threading.current_thread() is threading.main_thread():
            if left[0] == 0:
                raise RuntimeError("can't start new thread")
            left[0] -= 1
        return start(*arguments, **options)

    threading._start_joinable_thread = refuse
    try:
        yield
    finally:
        threading._start_joinable_thread = start


@contextlib.contextmanager
def descriptors_used_up():
    """As when other plug-ins hold every descriptor that the process may have: each new one fails
    with EMFILE."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    lowest_free = os.open("/dev/null", os.O_RDONLY)
    os.close(lowest_free)
    resource.setrlimit(resource.RLIMIT_NOFILE, (lowest_free, hard))
    try:
        yield
    finally:
        resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))


@contextlib.contextmanager
def changed(path, content):
    """Gives a file of the receiver's software another content for a while; None removes it."""
    path = Path(path)
    original = path.read_bytes()
    path.unlink()  # rather than renamed: the box cannot move a file that belongs to root
    try:
        if content is not None:
            write(path, content).chmod(0o755)
        yield
    finally:
        write(path, original).chmod(0o755)


def uninstall(monkeypatch, name):
    monkeypatch.setitem(sys.modules, name, None)


def cut_off(connection):
    connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 99999\r\n\r\n" + bytes(20000))


def silent(connection):
    connection.recv(1)


def stalled(connection):
    cut_off(connection)
    silent(connection)


def endless(connection, status=200):
    connection.sendall(b"HTTP/1.1 %d Endless\r\n\r\n" % status)
    while True:
        connection.sendall(b" " * 1_000_000)


def dripping(connection, every=5):
    """Headers, then a byte of the body now and then: never still long enough for a time-out."""
    connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 99999\r\n\r\n")
    for _ in range(99999):
        time.sleep(every)
        connection.sendall(b" ")


def dripping_headers(connection):
    connection.sendall(b"HTTP/1.1 200 OK\r\n")
    for number in range(99999):
        time.sleep(1)
        connection.sendall(b"X-Drop-%d: 1\r\n" % number)


def huge_length(connection):
    """Says it has 10 GB to come, and sends them."""
    connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n")
    for _ in range(10000):
        connection.sendall(bytes(1_000_000))


@functools.cache
def _bomb():
    packer = zlib.compressobj(9, zlib.DEFLATED, 31)  # gzip
    return b"".join(packer.compress(bytes(1 << 20)) for _ in range(64)) + packer.flush()


def gzip_bomb(connection):
    """65 kB that unpack to 64 MiB, more than any answer may have."""
    connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: %d\r\n\r\n" % len(_bomb()))
    connection.sendall(_bomb())


def redirect(location):
    return Reply(status=302, headers={"Location": location})


@functools.cache
def web_interface(web):
    """An address of the receiver's own web interface, which switches the box off on a mere request.
    It is no service of the deployment."""
    return f"http://127.0.0.1:{web.listen()}/api/powerstate?newstate=1"


def switched_off(web):
    return any("/api/powerstate" in each.target for each in web.requests)


@functools.cache
def tls_context(trusted):
    """The server's side of TLS, with a certificate of its own that the receiver trusts or not."""
    with tempfile.TemporaryDirectory() as folder:
        key, certificate = f"{folder}/key", f"{folder}/certificate"
        subprocess.run(
            ["openssl", "req", "-config", os.devnull, "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
             certificate, "-subj", f"/CN=trusted {trusted}", "-addext", "subjectAltName=IP:127.0.0.1"],
            check=True, capture_output=True,
        )
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        if trusted:
            Path("/etc/ssl/certs/ca-certificates.crt").write_bytes(Path(certificate).read_bytes())
    return context


@functools.cache
def tls_root(web, trusted):
    """The web services behind a certificate of their own."""
    return f"https://127.0.0.1:{web.listen(tls=tls_context(trusted))}"


def untrusted_root(web):
    tls_root(web, True)  # so that the client has certificates, only not this one
    return tls_root(web, False)


def over_tls(web, address, trusted):
    """The same http address through TLS, which each port of the web services now speaks too, with
    a certificate that the receiver trusts or not: so a redirect to TLS can stay at its port."""
    tls_context(True)  # so that the client has certificates
    web.tls = tls_context(trusted)
    return address.replace("http://", "https://", 1)


# In a script for a process of its own: what follows these lines alone raises its peak of memory
# from `before`, and kibibytes("VmHWM") is the peak then.
PEAK_FROM_HERE = """
def kibibytes(field):
    with open("/proc/self/status") as lines:
        return next(int(line.split()[1]) for line in lines if line.startswith(field))
before = kibibytes("VmRSS")
with open("/proc/self/clear_refs", "w") as peak:
    peak.write("5")
"""

# A receiver in a process of its own, with the file manager loaded as `main`.
_MEASURING = f"""
import json
from simulator import Receiver
receiver = Receiver()
from {MANAGER} import main
from Components.config import config
config.plugins.devozorozavizi.LeftPath.value = "{HDD}/"
""" + PEAK_FROM_HERE

# Where a peak of memory tells what the code holds: elsewhere the sanitizer or the emulator counts too.
PEAKS_TELL = os.environ.get("ZEK_BUILD", "release") == "release"


def measured_in_child(steps, timeout=120):
    """Runs the steps in a receiver of another process. Gives the KiB by which they raise its peak of
    memory, the value that they leave in `result`, and the lines that the process printed."""
    code = _MEASURING + steps + '\nprint(json.dumps([kibibytes("VmHWM") - before, result]))\n'
    printed = subprocess.run(["python", "-c", code], capture_output=True, text=True, timeout=timeout, check=True)
    *lines, last = printed.stdout.splitlines()
    rise, result = json.loads(last)
    return rise, result, lines


class Hands:
    def __init__(self, receiver, package):
        self.receiver = receiver
        self.press = receiver.press
        self.catalogue = module(package).catalogue

    @property
    def message(self):
        """The title and text of the message that is shown, if one is."""
        shown = [each for each in self.receiver.session.shown_dialogs if hasattr(each, "message")]
        return shown[-1].message[1:3] if shown else None


class FileManager(Hands):
    def __init__(self, receiver):
        super().__init__(receiver, MANAGER)
        self.main = module(f"{MANAGER}.main")
        self.settings = module("Components.config").config.plugins.devozorozavizi

    def open(self, select=None, left=f"{HDD}/", right=f"{USB}/"):
        self.settings.LeftPath.value, self.settings.RightPath.value = left, right
        self.screen = self.receiver.session.open(self.main.ZEKmain)
        if select is not None:
            self.select(select)
        return self.screen

    def rows(self, side="left"):
        return [row.label for row in self.screen[f"list_{side}"].list if row.label != ".."]

    def select(self, label):
        pane = self.screen.ACTIVE_LIST
        distance = [row.label for row in pane.list].index(label) - pane.index
        self.press(*["down" if distance > 0 else "up"] * abs(distance))

    @property
    def menu(self):
        return self.receiver.dialog["menu"].list

    def choose(self, *keys):
        """Takes the row with each key in turn, in the open menu or else in the context menu."""
        if name_of(self.receiver.dialog) != "ZEKpopUpMenu":
            self.press("menu")
        for key in keys:
            rows = [row_key for _label, row_key in self.menu if row_key]
            self.press(*["down"] * rows.index(key), "ok")


class Movies(Hands):
    def __init__(self, receiver, plugin):
        super().__init__(receiver, MOVIES)
        self.plugin = plugin
        self.web = receiver.web

    @property
    def stack(self):
        return [name_of(screen) for screen in self.receiver.session.stack]

    def do(self, *keys):
        """Presses keys, and lets the deferred steps run."""
        self.press(*keys)
        self.receiver.settle()
        return self.receiver.screen

    def search(self, text):
        self.plugin.tuplesubstrings.value = text
        self.receiver.session.open(self.plugin.ZIDurirConfirmMovie)
        return self.do()

    def open_title(self, title_id):
        self.receiver.session.open(self.plugin.ZIDurirConfirmMovie, title_id)
        return self.do()
