"""Turns a key of the remote into an action of the first key map that wants it."""

ARROWS = {key: key for key in ("up", "down", "left", "right")}
OK_CANCEL = {"ok": "ok", "exit": "cancel"}
PAGES = {"pageup": "pageUp", "pagedown": "pageDown"}

CONTEXTS = {
    "ColorActions": {key: key for key in ("red", "green", "yellow", "blue")},
    "DirectionActions": ARROWS,
    "EPGSelectActions": {"info": "info", "channelup": "nextBouquet", "channeldown": "prevBouquet"},
    "InfobarActions": {"tv": "showTv"},
    "InfobarSeekActions": {},
    "InfobarTeletextActions": {},
    "InputActions": {},
    "KeyboardInputActions": PAGES,
    "ListboxActions": {"up": "moveUp", "down": "moveDown", "left": "pageUp", "right": "pageDown"} | PAGES,
    "MediaPlayerActions": {"stop": "stop"},
    "MenuActions": {"menu": "menu"},
    "MoviePlayerActions": {"stop": "leavePlayer", "info": "info", "list": "showMovies"},
    "MovieSelectionActions": {},
    "NumberActions": {},  # the digits, which this remote lacks
    "OkCancelActions": OK_CANCEL,
    "SetupActions": OK_CANCEL | {"left": "left", "right": "right", "green": "save", "menu": "menu"},
    "WizardActions": {"ok": "ok", "exit": "back"} | ARROWS,
}
KEYS = {key for context in CONTEXTS.values() for key in context}

bound = []  # the maps that are enabled and begun, in the order in which they became so


def dispatch(key):
    """Tells whether a map took the key."""
    if key not in KEYS:
        raise ValueError(f"the remote has no key {key!r}")
    for keys in sorted(bound, key=lambda each: each.priority):
        for context in keys.contexts:
            handler = keys.actions.get(CONTEXTS[context].get(key))
            if handler is not None:
                handler()
                return True
    return False
