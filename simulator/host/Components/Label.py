import mainloop
from Components.GUIComponent import GUIComponent


class Label(GUIComponent):
    def __init__(self, text=""):
        self.setText(text)

    def setText(self, text):
        self.text = mainloop.require_text("" if text is None else text)

    def getText(self):
        return self.text
