import keymap
import mainloop


class ActionMap:
    def __init__(self, contexts, actions, priority=0):
        for context in set(contexts) - set(keymap.CONTEXTS):
            mainloop.fault(f"there is no key context {context!r}")
        self.contexts, self.actions, self.priority = contexts, actions, priority
        self.enabled = True
        self.begun = False

    def _change(self, enabled, begun):
        mainloop.require_loop("a key map")
        self.enabled, self.begun = enabled, begun
        if not (enabled and begun):
            keymap.bound[:] = [each for each in keymap.bound if each is not self]
        elif self not in keymap.bound:
            keymap.bound.append(self)

    def setEnabled(self, enabled):
        self._change(enabled, self.begun)

    def execBegin(self):
        self._change(self.enabled, True)

    def execEnd(self):
        self._change(self.enabled, False)
