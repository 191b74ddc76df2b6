import mainloop
from Components.GUIComponent import GUIComponent


class Label(GUIComponent):
    def __init__(self, text=""):
        self.setText(text)

    def setText(self, text):
        """Keeps the value as it is given. It is shown as str() of it, so None shows as "None"."""
        mainloop.require_loop("a widget")
        self.text = text if text is None else mainloop.require_text(text)

    def getText(self):
        return self.text

    def shown(self):
        return str(self.text)
