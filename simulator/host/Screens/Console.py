import os

import enigma
import mainloop
from Components.ActionMap import ActionMap
from enigma import eConsoleAppContainer
from Screens.MessageBox import MessageBox
from Screens.Panel import Panel, panel_skin

LOG_FOLDER = "/home/root/logs"


class Console(Panel):
    """Runs its commands one after the other in the host's container, once it is laid out, and shows
    their output as it comes, between lines of its own that each image words in its way. While they
    run, the image's cancel keys ask whether to cancel them, and GREEN hides the console; once they
    have ended, OK, EXIT and RED close it."""

    skin = panel_skin(1700, 900, font=28)

    def __init__(self, session, title="Console", cmdlist=None, finishedCallback=None, closeOnSuccess=False):
        Panel.__init__(self, session, title, hint="Running...", ok=lambda: self.key("ok"),
                       cancel=lambda: self.key("cancel"), close=lambda: self.key("close"))
        self["colour"] = ActionMap(["ColorActions"], {name: lambda name=name: self.key(name)
                                                      for name in ("red", "green", "yellow")}, -1)
        self.commands, self.finishedCallback, self.closeOnSuccess = cmdlist, finishedCallback, closeOnSuccess
        self.run = 0  # how many commands have been started
        self.failed = False
        self.question = None  # "Cancel execution?", while it is open
        self.container = eConsoleAppContainer()
        self.container.dataAvail.append(self.data_available)
        self.container.appClosed.append(self.ended)
        self.onLayoutFinish.append(self.start_run)

    def start_run(self):
        if not self.commands or (isinstance(self.commands, tuple) and enigma.IMAGE == 1):
            mainloop.fault(f"the console was given no list of commands to run: {self.commands!r:.60}")
        if enigma.IMAGE == 1:
            self.append("Execution progress:\n\n")
        self.next_command()

    def next_command(self):
        entry = self.commands[self.run]
        self.run += 1
        if isinstance(entry, (list, tuple)) and enigma.image().console_runs_lists:
            self.own_line(f">>> Running command {self.run}: '{' '.join(entry)}'.")
            self.container.execute(entry[0], *entry)
        else:
            if enigma.IMAGE == 2:
                self.own_line(f">>> Running command {self.run}: '{entry}'.")
            self.container.execute(entry)  # a list raises here, as any other entry that is no text

    def append(self, text):
        self["body"].setText(self["body"].getText() + text)
        self["body"].lastPage()

    def own_line(self, text):
        before = self["body"].getText()
        self.append(("\n" if before and not before.endswith("\n") else "") + text + "\n")

    def data_available(self, chunk):
        self.append(chunk.decode(errors=enigma.image().console_decoding))

    def ended(self, status):
        self.failed |= status != 0
        if self.run < len(self.commands):
            self.next_command()
            return
        if self.question is not None:  # closed without an answer: nothing is cancelled
            question, self.question = self.question, None
            question.close()
        stays = self.failed or not self.closeOnSuccess
        if enigma.IMAGE == 1:
            self.append("Execution finished!!" + ("\nPress OK or Exit to abort!" if stays else ""))
        else:
            self.own_line(">>> Commands finished." if len(self.commands) > 1 else ">>> Command finished.")
        self["hint"].setText("OK or EXIT closes")
        if self.finishedCallback is not None:
            self.finishedCallback()
        if not stays:
            self.close()

    def key(self, action):
        if not self.instance.visible:
            if enigma.IMAGE == 2 or action == "green":  # the second image shows it again for any key alone
                self.instance.show()
                return
        if self.container.running():
            if action == "green":
                self.instance.hide()
            elif action in enigma.image().console_cancels or action == "close":
                self.question = self.session.openWithCallback(self.cancel_answered, MessageBox, "Cancel execution?",
                                                              MessageBox.TYPE_YESNO, default=False)
        elif action in ("ok", "cancel", "red"):
            self.close()
        elif action == "close":
            self.close(True)
        elif action == "yellow" and enigma.IMAGE == 2:
            self.session.openWithCallback(self.save_log, MessageBox, "Save the console's text to a log file?",
                                          MessageBox.TYPE_YESNO)

    def cancel_answered(self, cancel=False):
        self.question = None
        if cancel:
            self.container.kill()
            self.close()

    def save_log(self, save):
        if save:
            os.makedirs(LOG_FOLDER, exist_ok=True)
            with open(os.path.join(LOG_FOLDER, "console.log"), "w", encoding="utf-8") as log:
                log.write(self["body"].getText())
