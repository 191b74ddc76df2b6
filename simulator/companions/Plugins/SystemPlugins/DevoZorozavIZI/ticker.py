"""Copies, moves and deletes in the background, and shows how far it is."""

import errno
import os
import shutil
import threading

from Components.Label import Label
from enigma import eTimer
from Screens.Screen import Screen
from Tools.Directories import displayable

isWorking = False


def _remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    else:
        os.remove(path)


class Job(threading.Thread):
    def __init__(self, verb, source, target_folder):
        super().__init__(name="job", daemon=True)
        self.verb, self.source, self.target_folder = verb, source, target_folder
        self.bytes_done = 0
        self.failure = None
        self.ended = False

    def run(self):
        global isWorking
        try:
            if self.verb == "delete":
                _remove(self.source)
            else:
                self.transfer(os.path.join(self.target_folder, os.path.basename(self.source)))
        except (OSError, ValueError) as error:  # ValueError: a name that the file-system encoding cannot take
            self.failure = error
        finally:
            self.ended, isWorking = True, False

    def transfer(self, target):
        if os.path.lexists(target):
            raise FileExistsError(errno.EEXIST, os.strerror(errno.EEXIST), target)
        inside = os.path.join(os.path.realpath(self.target_folder), "")
        if not os.path.islink(self.source) and inside.startswith(os.path.realpath(self.source) + "/"):
            raise OSError(errno.EINVAL, "A folder cannot go into itself", self.source)
        if self.verb == "move":
            try:
                return os.rename(self.source, target)
            except OSError as error:
                if error.errno != errno.EXDEV:
                    raise
        try:
            self.copy(self.source, target)
        except OSError:
            if os.path.lexists(target):
                _remove(target)
            raise
        if self.verb == "move":
            _remove(self.source)

    def copy(self, source, target):
        if os.path.islink(source):
            os.symlink(os.readlink(source), target)
        elif os.path.isdir(source):
            os.mkdir(target)
            for name in os.listdir(source):
                self.copy(os.path.join(source, name), os.path.join(target, name))
        elif os.path.isfile(source):
            with open(source, "rb") as reader, open(target, "xb") as writer:
                while block := reader.read(1 << 20):
                    self.bytes_done += writer.write(block)
        else:
            raise OSError(errno.EINVAL, "Neither a file nor a folder", source)
        shutil.copystat(source, target, follow_symlinks=False)


class ZEKWorkingTicker(Screen):
    skin = """
      <screen position="260,900" size="1400,90" backgroundColor="#00f0b429">
        <widget name="progress" position="3,3" size="1394,84" font="Regular;28"
                backgroundColor="#00222e45" halign="center" valign="center"/>
      </screen>"""

    def __init__(self, session):
        Screen.__init__(self, session)
        self["progress"] = Label()
        self.timer = eTimer()
        self.timer.callback.append(self.update)

    def start(self, source_folder, target_folder, name, what, png1):
        global isWorking
        self.arguments = (source_folder, target_folder, name, what, png1)
        self.job = Job(what.removesuffix("_folder"), os.path.join(source_folder, name).rstrip("/"), target_folder)
        self.ended = False
        isWorking = True
        self.job.start()
        self.show()
        self.update()

    def update(self):
        job = self.job
        if self.ended:
            return self.hide()
        self.ended = job.ended
        if job.failure and self.ended:
            state, pause = f"failed: {job.failure}", 5000
        else:
            state, pause = ("done", 1000) if self.ended else (f"{job.bytes_done:,} bytes", 100)
        self["progress"].setText(displayable(f"{job.verb.title()} {os.path.basename(job.source)}: {state}"))
        self.timer.start(pause, True)
