import subprocess
import threading

import enigma
import mainloop
from enigma import eTimer
from Screens.Panel import Panel, panel_skin


class Console(Panel):
    """Runs command lines through the shell, one after the other, and shows their output. Where the
    image takes them, an entry that is a list runs its first item as a program, with the list as its
    arguments."""

    skin = panel_skin(1700, 900, font=28)

    def __init__(self, session, title="Console", cmdlist=(), finishedCallback=None, closeOnSuccess=False):
        cmdlist = [self._command(command) for command in cmdlist]
        Panel.__init__(self, session, title, hint="Running...", ok=self.leave, cancel=self.leave)
        self.commands, self.finishedCallback, self.closeOnSuccess = cmdlist, finishedCallback, closeOnSuccess
        self.output = bytearray()
        self.failed = False
        self.running = True  # not Thread.is_alive, which stays true a moment longer than the driver waits
        threading.Thread(target=self.run, daemon=True).start()
        self.timer = eTimer()
        self.timer.callback.append(self.poll)
        self.timer.start(20)

    @staticmethod
    def _command(entry):
        """What the console's container is given: one text for the shell, or a program and its arguments."""
        if isinstance(entry, (list, tuple)) and enigma.image().console_runs_lists and entry:
            return [mainloop.require_c_text(each, "the console's command", none=TypeError) for each in entry]
        if not isinstance(entry, str):
            raise mainloop.keep(TypeError("cmd is not a string!"))
        return mainloop.require_utf8(entry, "the console's command")

    def run(self):
        for command in self.commands:
            try:
                with subprocess.Popen(command, shell=isinstance(command, str), stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True) as child:
                    for line in child.stdout:
                        self.output += line
            except OSError as error:  # a program that cannot be started
                self.output += f"{error}\n".encode()
                self.failed = True
                continue
            self.failed |= child.returncode != 0
        self.running = False

    def poll(self):
        running = self.running
        self["body"].setText(self.output.decode(errors="replace"))
        self["body"].lastPage()
        if running:
            return
        self.timer.stop()
        self["hint"].setText("OK or EXIT closes")
        if self.finishedCallback is not None:
            self.finishedCallback()
        if self.closeOnSuccess and not self.failed:
            self.close()

    def leave(self):
        if not self.timer.isActive():
            self.close()
