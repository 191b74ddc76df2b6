from Components.ActionMap import ActionMap
from Components.MenuList import MenuList
from enigma import ePoint, eSize, text_width
from Screens.Screen import Screen


class _Rows(MenuList):
    def columns(self, row):
        return [(24, row[0] or "\\c004c5d7d" + "─" * 24)]


class ZEKpopUpMenu(Screen):
    skin = """
      <screen backgroundColor="#004c5d7d">
        <widget name="menu" position="3,3" font="Regular;32" backgroundColor="#00222e45"/>
      </screen>"""

    def __init__(self, session):
        Screen.__init__(self, session)
        self["menu"] = _Rows([])
        arrows = {"up": lambda: self.step(-1), "down": lambda: self.step(+1)}
        self["actions"] = ActionMap(["DirectionActions"], arrows | dict.fromkeys(("left", "right"), lambda: None), -1)

    def start(self, rows, text_in_rows, height, width, pos_left, pos_top, width_offset):
        self.placement = (rows, height, width, pos_left, pos_top, width_offset)
        if width == "auto":
            width = max(text_width(label, 32) for label, _key in text_in_rows) + width_offset
        menu = self["menu"]
        menu.instance.look["itemHeight"] = height
        menu.instance.resize(eSize(width, rows * height))
        menu.setList(text_in_rows)
        menu.moveToIndex(0)
        self.instance.resize(eSize(width + 6, rows * height + 6))
        self.instance.move(ePoint((1920 - width) // 2 if pos_left == "center" else pos_left,
                                  (1080 - rows * height) // 2 if pos_top == "center" else pos_top))
        self.show()

    def step(self, direction):
        menu = self["menu"]
        menu.moveToIndex((menu.index + direction) % len(menu.list))
        if menu.getCurrent() == ("", ""):
            self.step(direction)

    def response(self):
        return (*self["menu"].getCurrent(), "")

    def stop(self):
        self.hide()
