from Screens.Panel import Panel, panel_skin


class VirtualKeyBoard(Panel):
    skin = panel_skin(1500, 320, font=38)

    def __init__(self, session, title="", text=""):
        Panel.__init__(self, session, title, hint="Type, then OK. EXIT cancels.",
                       ok=lambda: self.close(self.text), cancel=lambda: self.close(None))
        self.set_text(text)

    def set_text(self, text):
        self.text = text
        self["body"].setText(text + "_")
