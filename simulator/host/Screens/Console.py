import subprocess
import threading

import mainloop
from enigma import eTimer
from Screens.Panel import Panel, panel_skin


class Console(Panel):
    """Runs command lines through the shell, one after the other, and shows their output."""

    skin = panel_skin(1700, 900, font=28)

    def __init__(self, session, title="Console", cmdlist=(), finishedCallback=None, closeOnSuccess=False):
        for command in cmdlist:
            mainloop.require_utf8(command, "the console's command")
        Panel.__init__(self, session, title, hint="Running...", ok=self.leave, cancel=self.leave)
        self.commands, self.finishedCallback, self.closeOnSuccess = cmdlist, finishedCallback, closeOnSuccess
        self.output = bytearray()
        self.failed = False
        self.running = True  # not Thread.is_alive, which stays true a moment longer than the driver waits
        threading.Thread(target=self.run, daemon=True).start()
        self.timer = eTimer()
        self.timer.callback.append(self.poll)
        self.timer.start(20)

    def run(self):
        for command in self.commands:
            with subprocess.Popen(command, shell=True, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, start_new_session=True) as child:
                for line in child.stdout:
                    self.output += line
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
