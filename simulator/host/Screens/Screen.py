import inspect

import keymap
import mainloop
from Components.ActionMap import ActionMap


class Screen(dict):
    """A dict of its widgets and key maps, as on a receiver: possibly falsy, and not hashable."""

    def __init__(self, session):
        super().__init__()
        self.session = session
        self.skinName = type(self).__name__
        self.instance = None
        self.execing = False
        self.onLayoutFinish = []
        self.onClose = []
        self.close_callback = None
        self._title = None
        self._pending_result = None

    def setTitle(self, title):
        self._title = mainloop.require_text(title)
        if self.instance is not None:
            self.instance.setTitle(title)

    def getTitle(self):
        return self.instance.title

    def converted(self, _converter):
        return self.getTitle()

    def layout_finished(self):
        if self._title is not None:
            self.setTitle(self._title)
        for hook in self.onLayoutFinish:
            if not inspect.ismethod(hook):
                mainloop.fault(f"the layout hook {hook!r} is not a bound method")
            hook()

    def is_shown(self):
        """On top of the stack, or shown as a dialog over it."""
        session = self.session
        return session.current_dialog is self or any(each is self for each in session.shown_dialogs)

    def _key_maps(self):
        return [item for item in self.values() if isinstance(item, ActionMap)]

    def execBegin(self):
        self.execing = True
        if self._pending_result is not None:
            self.close(*self._pending_result)
            return
        for keys in self._key_maps():
            keys.execBegin()

    def execEnd(self):
        self.execing = False
        for keys in self._key_maps():
            keys.execEnd()

    def close(self, *result):
        mainloop.require_loop("a screen")
        if self.execing:
            self.session.close(self, *result)
        else:
            self._pending_result = result

    def doClose(self):
        for hook in self.onClose:
            hook()
        self.execEnd()
        for widget in self.instance.children:
            keymap.unbind(widget.owner)
            widget.owner.instance = None
        self.clear()
        vars(self).clear()

    # For dialogs, which are not on the stack.
    def show(self):
        self.hide()
        self.session.shown_dialogs.append(self)

    def hide(self):
        mainloop.require_loop("a dialog")
        shown = self.session.shown_dialogs
        shown[:] = [dialog for dialog in shown if dialog is not self]
