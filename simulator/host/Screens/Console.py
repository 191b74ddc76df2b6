import enigma
from Components.ActionMap import ActionMap
from enigma import eConsoleAppContainer
from Screens.MessageBox import MessageBox
from Screens.Panel import Panel, panel_skin


class Console(Panel):
    """Runs its commands one after the other in the host's container, and shows their output as it
    comes. While they run, the image's cancel keys ask whether to cancel them; once they have ended,
    OK, EXIT and RED close."""

    skin = panel_skin(1700, 900, font=28)

    def __init__(self, session, title="Console", cmdlist=(), finishedCallback=None, closeOnSuccess=False):
        Panel.__init__(self, session, title, hint="Running...", ok=lambda: self.key("ok"),
                       cancel=lambda: self.key("cancel"))
        self["colour"] = ActionMap(["ColorActions"], {"red": lambda: self.key("red")}, -1)
        self.commands, self.finishedCallback, self.closeOnSuccess = list(cmdlist), finishedCallback, closeOnSuccess
        self.failed = False
        self.container = eConsoleAppContainer()
        self.container.dataAvail.append(self.data_available)
        self.container.appClosed.append(self.ended)
        if self.commands:
            self.next_command()
        else:
            self["hint"].setText("OK or EXIT closes")

    def next_command(self):
        entry = self.commands.pop(0)
        if isinstance(entry, (list, tuple)) and enigma.image().console_runs_lists:
            self.container.execute(entry[0], *entry)
        else:
            self.container.execute(entry)  # a list raises here, as any other entry that is no text

    def data_available(self, chunk):
        self["body"].setText(self["body"].getText() + chunk.decode(errors=enigma.image().console_decoding))
        self["body"].lastPage()

    def ended(self, status):
        self.failed |= status != 0
        if self.commands:
            self.next_command()
            return
        self["hint"].setText("OK or EXIT closes")
        if self.finishedCallback is not None:
            self.finishedCallback()
        if self.closeOnSuccess and not self.failed:
            self.close()

    def key(self, action):
        if self.container.running():
            if action in enigma.image().console_cancels:
                self.session.openWithCallback(self.cancel_answered, MessageBox, "Cancel execution?",
                                              MessageBox.TYPE_YESNO, default=False)
        elif action in ("ok", "cancel", "red"):
            self.close()

    def cancel_answered(self, cancel):
        if cancel:
            self.container.kill()
            self.close()
