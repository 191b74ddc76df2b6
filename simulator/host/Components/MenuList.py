import mainloop
from Components.GUIComponent import GUIComponent


class MenuList(GUIComponent):
    """Shows the list that it is given, not a copy; anything but a list shows as an empty one. A row is
    a text, or a tuple that begins with one."""

    def __init__(self, rows):
        self.list = self._shown(rows)
        self.index = 0
        self.selecting = True
        self.onSelectionChanged = []

    @property
    def l(self):  # noqa: E743 - the host's name for a list's content
        return self

    def columns(self, row):
        """The row's texts, each with its distance from the left edge (or, below 0, the right)."""
        return [(20, row[0] if isinstance(row, tuple) else row)]

    def row_height(self):
        return int(self.instance.look.get("itemHeight", 50))

    def page_size(self):
        return max(self.instance.size().height() // self.row_height(), 1)

    def page(self):
        """The rows that are on the screen: their columns, and whether they are selected."""
        first = self.index - self.index % self.page_size()
        return [
            ([(x, mainloop.require_text(text)) for x, text in self.columns(row)],
             self.selecting and number == self.index)
            for number, row in enumerate(self.list[first : first + self.page_size()], first)
        ]

    @staticmethod
    def _shown(rows):
        return rows if isinstance(rows, list) else []

    def setList(self, rows):
        self.list = self._shown(rows)
        self.moveToIndex(self.index, always_report=True)

    def moveToIndex(self, index, always_report=False):
        mainloop.require_loop("a list")
        before, self.index = self.index, max(min(index, len(self.list) - 1), 0)
        if always_report or self.index != before:
            for callback in self.onSelectionChanged:
                callback()

    def getSelectedIndex(self):
        return self.index

    def getCurrent(self):
        return self.list[self.index] if self.index < len(self.list) else None

    getSelectionIndex = getSelectedIndex
    getCurrentSelection = getCurrent

    def selectionEnabled(self, enabled):
        mainloop.require_loop("a list")
        self.selecting = bool(enabled)

    def up(self):
        self.moveToIndex(self.index - 1)

    def down(self):
        self.moveToIndex(self.index + 1)

    def pageUp(self):
        self.moveToIndex(self.index - self.page_size())

    def pageDown(self):
        self.moveToIndex(self.index + self.page_size())

    moveUp, moveDown = up, down
