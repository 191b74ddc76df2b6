from enigma import eTimer
from Screens.Panel import Overlay, panel_skin

SIGNS = {"question": "?", "error": "!", "information": "i", "animation": "..."}


class Notice(Overlay):
    """A notice or a yes/no question. Both plug-in packages offer it as their ZEKMessage."""

    skin = panel_skin(1240, 380)

    def __init__(self, session):
        Overlay.__init__(self, session)
        self.Shown = self.asks = self.yes = False
        self.timer = eTimer()
        self.timer.callback.append(self.stop)

    def start(self, duration, title, message, ikona, red=False, YesNo=False):
        self.setTitle(f"({SIGNS[ikona]})  {title}")
        self["body"].setText(message)
        self.message = (duration, title, message, ikona)
        self.Shown, self.asks, self.yes = True, YesNo, YesNo
        self.show_choice()
        self.show()
        self.timer.stop()
        if duration >= 0:
            self.timer.start(duration, True)

    def show_choice(self):
        choice = "\\c00ffffff" + ("[ Yes ]      No  " if self.yes else "  Yes      [ No ]")
        self["hint"].setText(choice if self.asks else "")

    def sideways(self):
        self.yes = self.asks and not self.yes
        self.show_choice()

    def response(self):
        return "Yes" if self.yes else "No"

    def stop(self):
        self.Shown = False
        self.timer.stop()
        self.hide()
