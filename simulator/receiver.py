import contextlib
import importlib
import os
import sys
import threading
import time

from . import render, scene, web

# Key events, and the timings of a held key, in milliseconds: the input device repeats it first after
# REPEAT_AFTER, then every REPEAT_EVERY, and the main loop sends the long event just before the
# LONG_BEFORE_REPEAT-th repeat.
MAKE, REPEAT, LONG, BREAK = "m", "r", "l", "b"
REPEAT_AFTER, REPEAT_EVERY, LONG_BEFORE_REPEAT = 700, 100, 4
LONG_PRESS = REPEAT_AFTER + (LONG_BEFORE_REPEAT - 1) * REPEAT_EVERY

TREE = "/usr/lib/enigma2/python"
PACKAGES = {name.removesuffix(".py") for name in os.listdir(TREE)}
PLUGINS = ("Plugins.SystemPlugins.DevoZorozavIZI.plugin", "Plugins.Extensions.ZIZaZEK.plugin")

# The commands that a receiver may lack, and what stands behind each here.
TOOLS = {
    "rclone": "/opt/tools/rclone",
    "mediainfo": "/opt/tools/mediainfo",
    "fusermount": "/opt/tools/true",
    "fusermount3": "/opt/tools/true",
}


def _forget_host():
    """Makes every module of the receiver load anew."""
    for name in [name for name in sys.modules if name.partition(".")[0] in PACKAGES]:
        del sys.modules[name]
    importlib.invalidate_caches()


def _threads_working():
    return any(thread is not threading.current_thread() and thread.name != web.THREAD_NAME
               for thread in threading.enumerate())


class Receiver:
    """Starts the host afresh; import the modules after this.

    `guide` is one of "plain", "PLI", "ATV" and "VTi", by default the image's own; the event view comes
    with it. `without` names commands of TOOLS. `image` is
    the receiver image whose host behaviour is copied, 1 or 2; by default the one in ZEK_IMAGE, else 1.
    The host's modules read it as `enigma.IMAGE`.
    """

    def __init__(self, width=1920, guide=None, without=(), image=None):
        image = int(os.environ.get("ZEK_IMAGE", "1")) if image is None else image
        if image not in (1, 2):
            raise ValueError("the image is 1 or 2")
        if set(without) - set(TOOLS):
            raise ValueError(f"only these commands can be left out: {', '.join(TOOLS)}")
        self.image = image
        _forget_host()
        for name, target in TOOLS.items():
            if os.path.lexists(f"/usr/bin/{name}"):
                os.remove(f"/usr/bin/{name}")
            if name not in without:
                os.symlink(target, f"/usr/bin/{name}")
        self.web = web.start()

        self.loop = importlib.import_module("mainloop")
        self._keymap = importlib.import_module("keymap")
        enigma = importlib.import_module("enigma")
        enigma.desktop_width, enigma.IMAGE = width, image
        guides = importlib.import_module("Screens.EpgSelection")
        guide = enigma.image().guide if guide is None else guide
        guides.EPGSelection = guides.VARIANTS[guide]
        views = importlib.import_module("Screens.EventView")
        views.EventViewBase, views.EventViewSimple = views.FORMS[guide]
        self.session = importlib.import_module("session").Session()

    def shut_down(self):
        """What a clean shutdown does: it lets the work end, and writes the settings file."""
        self.settle()
        importlib.import_module("Components.config").configfile.save()

    @property
    def screen(self):
        """The screen on top."""
        return self.session.current_dialog

    @property
    def dialog(self):
        """The dialog that was shown last over the screens, if any is shown."""
        return self.session.shown_dialogs[-1] if self.session.shown_dialogs else None

    def load_plugins(self):
        """Does what a receiver does as it starts, and gives the plug-ins' descriptors."""
        descriptors = [each for name in PLUGINS for each in importlib.import_module(name).Plugins(path=TREE)]
        for descriptor in descriptors:
            if descriptor.where == descriptor.WHERE_SESSIONSTART:
                descriptor.fnc(session=self.session, reason=0)
        return descriptors

    @contextlib.contextmanager
    def _faults_raised(self):
        """A fault of the host reaches the driver once, whether it escaped or was swallowed."""
        faults = self.loop.faults
        try:
            yield
        except Exception as error:
            faults[:] = [each for each in faults if each is not error]
            raise
        if faults:
            raise faults.pop(0)

    def press(self, *keys):
        """Presses each key briefly: make, then break once the event loop has run."""
        for key in keys:
            self.key(key, MAKE)
            self.key(key, BREAK)

    def hold(self, key, milliseconds=LONG_PRESS + REPEAT_EVERY):
        """Holds a key down for so long, with the clock going on: make; a repeat every REPEAT_EVERY ms
        from REPEAT_AFTER on; the long event at LONG_PRESS, just before that moment's repeat; break at
        the end."""
        events = [(at, REPEAT) for at in range(REPEAT_AFTER, milliseconds, REPEAT_EVERY)]
        if milliseconds > LONG_PRESS:
            events.append((LONG_PRESS, LONG))
        self.key(key, MAKE)
        now = 0
        for at, event in sorted(events, key=lambda each: (each[0], each[1] != LONG)):
            self.advance(at - now)
            now = at
            self.key(key, event)
        self.advance(milliseconds - now)
        self.key(key, BREAK)

    def key(self, name, event):
        """Sends one event of a key of the remote ("ok", "channelup"): MAKE, REPEAT, LONG or BREAK."""
        key = self._keymap.remote_key(name)
        self.advance(0)
        with self._faults_raised():
            self._keymap.dispatch(key, event)
        self.advance(0)

    def type(self, text):
        """Answers the keyboard that is on top."""
        with self._faults_raised():
            self.screen.set_text(text)
        self.press("ok")

    def advance(self, milliseconds):
        """Moves the host's clock on at once."""
        with self._faults_raised():
            self.loop.advance(milliseconds)
            for screen in scene.drawn(self.session):
                for widget in screen.instance.children:
                    if widget.visible and hasattr(widget.owner, "page"):
                        widget.owner.page()  # the host looks at a row when it draws it

    def _is_working(self):
        """Whether a thread works, or a command of the console runs, whose output waits for the loop."""
        return _threads_working() or bool(self.loop.busy)

    def wait(self, milliseconds):
        """Runs the event loop. The clock goes at real speed while work goes on, and else jumps."""
        self.advance(0)
        while milliseconds > 0:
            step = min(milliseconds, 5)
            if self._is_working():
                time.sleep(step / 1000)
            self.advance(step)
            milliseconds -= step

    def wait_until(self, condition, limit=60_000):
        for _ in range(limit // 5):
            if condition():
                return
            self.wait(5)
        raise TimeoutError(f"still not so after {limit} ms:\n{self.text()}")

    def settle(self):
        """Runs the event loop until the deferred steps, the threads and the console's commands have ended
        and reported: a command's output is taken by the loop alone."""
        self.wait(25)
        while self._is_working():
            self.wait_until(lambda: not self._is_working())
            self.wait(25)
        self.wait(25)

    def text(self, columns=150, rows=40):
        """What the television shows, as plain text."""
        return render.as_text(scene.of(self.session), columns, rows)

    def snapshot(self):
        """What the television shows, as SVG."""
        return render.as_svg(scene.of(self.session))
