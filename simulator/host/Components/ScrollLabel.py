import mainloop
from Components.Label import Label


class ScrollLabel(Label):
    def setText(self, text):
        super().setText(text)
        self.first_line = 0

    def _page(self):
        mainloop.require_loop("a widget")  # every way of scrolling asks for the page
        return int(self.instance.size().height() / (self.instance.font_size * 1.25))

    def pageUp(self):
        self.first_line = max(self.first_line - self._page(), 0)

    def pageDown(self):
        if self.first_line + self._page() <= self.shown().count("\n"):
            self.first_line += self._page()

    def lastPage(self):
        self.first_line = max(self.shown().count("\n") + 1 - self._page(), 0)
