"""The stack of screens, and the dialogs that are drawn over it."""

import enigma
import mainloop
import skin
from Navigation import Navigation


class Session:
    def __init__(self):
        self.nav = Navigation()
        self.stack = []
        self.shown_dialogs = []
        self._opening = False
        self.stuck = False

    @property
    def current_dialog(self):
        return self.stack[-1] if self.stack else None

    def instantiateDialog(self, screen_class, *arguments, **keywords):
        mainloop.require_loop("the session")
        screen = screen_class(self, *arguments, **keywords)
        skin.lay_out(screen)
        screen.layout_finished()
        return screen

    def deleteDialog(self, dialog):
        dialog.hide()
        dialog.doClose()

    def open(self, screen_class, *arguments, **keywords):
        """Ends the turn of the screen on top, then makes the new one.

        If the constructor raises, the first image leaves the screen below without its turn for good, and
        refuses every later open; the second gives the turn back. Either way the error fails the test.
        """
        if self.stuck:
            raise RuntimeError("modal open are allowed only from a screen which is modal!")
        below = self.current_dialog
        if self._opening or (below is not None and not below.execing):
            mainloop.fault("only the screen on top can open another, and not while it opens or closes")
        if below is not None:
            below.execEnd()
        self._opening = True
        try:
            screen = self.instantiateDialog(screen_class, *arguments, **keywords)
        except Exception as error:
            mainloop.keep(error)
            self.stuck = enigma.image().open_failure_sticks
            if below is not None and not self.stuck:
                below.execBegin()
            raise
        finally:
            self._opening = False
        self.stack.append(screen)
        screen.execBegin()
        return screen

    def openWithCallback(self, callback, screen_class, *arguments, **keywords):
        screen = self.open(screen_class, *arguments, **keywords)
        screen.close_callback = callback
        return screen

    def close(self, screen, *result):
        """For the screen on top. It stops taking keys now, and goes when the loop runs."""
        screen.execEnd()
        mainloop.call_soon(lambda: self._remove_top(result))

    def _remove_top(self, result):
        screen = self.stack.pop()
        callback = screen.close_callback
        screen.doClose()
        if self.stack:
            self.current_dialog.execBegin()
        if callback is not None:
            callback(*result)
