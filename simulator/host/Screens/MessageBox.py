from Components.MenuList import MenuList
from Screens.Panel import Panel, panel_skin


class MessageBox(Panel):
    TYPE_YESNO, TYPE_INFO, TYPE_WARNING, TYPE_ERROR = range(4)
    skin = panel_skin(1300, 380)

    def __init__(self, session, text, type=TYPE_YESNO, timeout=-1, default=True):
        self.text, self.type = text, type
        answers = {"ok": self.answer, "cancel": lambda: self.close(False)}
        if type == self.TYPE_YESNO:
            Panel.__init__(self, session, text, MenuList([("Yes", True), ("No", False)]), "", **answers)
            self["body"].moveToIndex(0 if default else 1)
        else:
            Panel.__init__(self, session, "Error" if type == self.TYPE_ERROR else "Message", text, **answers)

    def answer(self):
        self.close(self["body"].getCurrent()[1] if self.type == self.TYPE_YESNO else True)
