import keymap
import mainloop


class ActionMap:
    """Binds its contexts at its priority, `prio`, while it is enabled and its screen has its turn."""

    def __init__(self, contexts=None, actions=None, prio=0):
        contexts, actions = contexts or [], actions or {}
        for context in set(contexts) - set(keymap.contexts()):
            mainloop.fault(f"there is no key context {context!r}")
        self.contexts, self.actions, self.prio = contexts, actions, prio
        self.enabled = True
        self.begun = False
        undefined = set(actions) - keymap.offered(contexts)
        if undefined:
            print(f"Undefined action(s) in {', '.join(contexts)}: {', '.join(sorted(undefined))}")

    def action(self, context, action):
        """1 if the map has the action (a handler's own result if it gives one that is not None), else 0."""
        if action not in self.actions:
            return 0
        result = self.actions[action]()
        return 1 if result is None else result

    def _change(self, enabled, begun):
        mainloop.require_loop("a key map")
        was_bound = self.enabled and self.begun
        self.enabled, self.begun = enabled, begun
        if was_bound and not (enabled and begun):
            keymap.unbind(self)
        elif enabled and begun and not was_bound:
            for context in self.contexts:
                if context != "ListboxActions":  # native list actions, which only a list widget gets
                    keymap.bind(keymap.Binding(self, context, self.prio))

    def setEnabled(self, enabled):
        self._change(enabled, self.begun)

    def execBegin(self):
        self._change(self.enabled, True)

    def execEnd(self):
        self._change(self.enabled, False)
