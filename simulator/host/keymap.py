"""Turns the events of a remote's keys into actions of the key maps that are bound.

A key comes as up to four events: make (pressed), repeat (held, again and again), long (held long)
and break (released). An entry of a context names the events that fire it, as the flags m, r, l and
b. The two tables are the key maps of the two receiver images that the simulator copies; the order
of the entries within a context is the image's own.
"""

import enigma

MAKE, REPEAT, LONG, BREAK = "m", "r", "l", "b"

# context: "KEY action [flags], ..."; without flags an entry fires on make.
IMAGE_1 = {
    "OkCancelActions": "OK ok, EXIT cancel, ENTER ok, ESC cancel",
    "WizardActions": "OK ok, ENTER ok, EXIT back, ESC back, UP up mr, DOWN down mr, LEFT left mr, RIGHT right mr",
    "SetupActions": "ENTER ok, OK ok, EXIT cancel, ESC cancel, LEFT left mr, RIGHT right mr, UP up mr, "
                    "DOWN down mr, RED cancel, GREEN save, MUTE deleteForward mr, NEXT deleteForward mr, "
                    "PREVIOUS deleteBackward mr, 1 1, 2 2, 3 3, 4 4, 5 5, 6 6, 7 7, 8 8, 9 9, 0 0, FILE file, "
                    "VIDEO file, PVR file",
    "ColorActions": "RED red, GREEN green, YELLOW yellow, BLUE blue",
    "DirectionActions": "UP up, DOWN down, LEFT left, RIGHT right, UP upRepeated r, DOWN downRepeated r, "
                        "LEFT leftRepeated r, RIGHT rightRepeated r, LEFT leftUp b, RIGHT rightUp b, UP upUp b, "
                        "DOWN downUp b, PREVIOUS moveUp, NEXT moveDown",
    "EPGSelectActions": "GREEN timerAdd, YELLOW yellow mr, BLUE blue mr, RED red, INFO info, EPG info, MENU menu, "
                        "CHANNELUP nextBouquet, CHANNELDOWN prevBouquet, NEXT nextService, PREVIOUS prevService, "
                        "PROGRAM timerAdd, EDIT timerAdd, TV preview, TV2 preview, REWIND prevDay, "
                        "FASTFORWARD nextDay",
    "KeyboardInputActions": "LEFT left mr, RIGHT right mr, HOME home mr, END end mr, DELETE deleteForward mr, "
                            "BACKSPACE deleteBackward mr, TAB tab mr, INSERT toggleOverwrite, PAGEUP pageUp mr, "
                            "PAGEDOWN pageDown mr, CHANNELUP pageUp mr, CHANNELDOWN pageDown mr",
    "ListboxActions": "UP moveUp mr, DOWN moveDown mr, HOME moveTop mr, END moveEnd mr, PAGEUP pageUp mr, "
                      "PAGEDOWN pageDown mr, LEFT pageUp mr, RIGHT pageDown mr",
    "InputActions": "LEFT left mr, RIGHT right mr, 1 1, 2 2, 3 3, 4 4, 5 5, 6 6, 7 7, 8 8, 9 9, 0 0",
    "MenuActions": "MENU menu mr, SPACE menu mr",
    "NumberActions": "0 0, 1 1, 2 2, 3 3, 4 4, 5 5, 6 6, 7 7, 8 8, 9 9, KP0 0, KP1 1, KP2 2, KP3 3, KP4 4, "
                     "KP5 5, KP6 6, KP7 7, KP8 8, KP9 9",
    "MoviePlayerActions": "TV leavePlayer b, STOP leavePlayer, EXIT leavePlayerOnExit, ESC leavePlayerOnExit, "
                          "CHANNELUP channelUp, CHANNELDOWN channelDown, PREVIOUS movePrev b, NEXT moveNext b, "
                          "AUDIO AudioSelection",
    "MediaPlayerActions": "RECORD shift_record l, PREVIOUS previous, NEXT next, PLAYPAUSE pause, PAUSE pause, "
                          "PLAY play, STOP stop b, STOP shift_stop l, TV stop b, TV shift_stop l, TV2 stop b, "
                          "TV2 shift_stop l, MENU menu, SPACE menu, 2 skipListbegin, 8 skipListend, "
                          "CHANNELUP nextBouquet, CHANNELDOWN prevBouquet, VIDEO delete, TEXT subtitles, "
                          "FILE nextBouquet, LIST prevBouquet",
    "MovieSelectionActions": "MENU contextMenu, SPACE contextMenu, INFO showEventInfo",
    "InfobarActions": "VIDEO showMovies b, RADIO showRadio b, TV showTv b, TV2 toggleTvRadio b, FILE showMovies, "
                      "TEXT showText, MEDIA showMovies b, PVR showMovies b",
    "InfobarTeletextActions": "TEXT startTeletext",
    "InfobarSeekActions": "PREVIOUSSONG seekBack b, NEXTSONG seekFwd b, PREVIOUSSONG seekBackManual l, "
                          "NEXTSONG seekFwdManual l, PLAYPAUSE playpauseService, PAUSE pauseService, "
                          "PLAY unPauseService, REWIND seekBack b, FASTFORWARD seekFwd b, REWIND seekBackManual l, "
                          "FASTFORWARD seekFwdManual l, PREVIOUS jumpPreviousMark, NEXT jumpNextMark, "
                          "LEFT seekBack, RIGHT seekFwd, OK okButton, 1 seekdef:1, 3 seekdef:3, 4 seekdef:4, "
                          "6 seekdef:6, 7 seekdef:7, 9 seekdef:9",
}

IMAGE_2 = {
    "OkCancelActions": "OK ok, OK OK b, OK OKLong l, EXIT cancel b, EXIT close l, ENTER ok, ENTER OK b, "
                       "ENTER OKLong l, ESC cancel b, ESC close l",
    "WizardActions": "OK ok, ENTER ok, EXIT back, ESC back, INFO info, UP up mr, DOWN down mr, LEFT left mr, "
                     "RIGHT right mr",
    "SetupActions": "INFO info, MENU menu, ENTER ok, OK ok, EXIT cancel, ESC cancel, RED cancel b, GREEN save b, "
                    "LEFT left mr, RIGHT right mr, UP up mr, DOWN down mr, NEXT deleteForward mr, "
                    "PREVIOUS deleteBackward mr, 1 1, 2 2, 3 3, 4 4, 5 5, 6 6, 7 7, 8 8, 9 9, 0 0, FILE file b, "
                    "VIDEO file, PVR file",
    "ColorActions": "RED red b, RED redlong l, GREEN green b, GREEN greenlong l, YELLOW yellow b, "
                    "YELLOW yellowlong l, BLUE blue b, BLUE bluelong l, F5 red b, F5 redlong l, F6 green b, "
                    "F6 greenlong l, F7 yellow b, F7 yellowlong l, F8 blue b, F8 bluelong l",
    "DirectionActions": "UP up mr, DOWN down mr, LEFT left mr, RIGHT right mr, CHANNELUP chplus, "
                        "CHANNELDOWN chminus, PREVIOUS moveUp, NEXT moveDown",
    "EPGSelectActions": "GREEN timerAdd b, CHANNELUP nextService, CHANNELDOWN prevService, NEXT nextBouquet, "
                        "PREVIOUS prevBouquet, MENU menu, TEXT input_date_time, I info b, INFO info b, "
                        "INFO infolong l, EPG epg b, TV tv b, TV tvlong l, FASTFORWARD nextBouquet, "
                        "REWIND prevBouquet, RED red, YELLOW yellow, BLUE blue",
    "KeyboardInputActions": "LEFT left mr, RIGHT right mr, HOME home mr, END end mr, BACK home mr, "
                            "FORWARD end mr, DELETE deleteForward mr, BACKSPACE deleteBackward mr, TAB tab mr, "
                            "INSERT toggleOverwrite, PAGEUP pageUp mr, PAGEDOWN pageDown mr, CHANNELUP pageUp mr, "
                            "CHANNELDOWN pageDown mr",
    "ListboxActions": "UP moveUp mr, DOWN moveDown mr, HOME moveTop mr, END moveEnd mr, PAGEUP pageUp mr, "
                      "PAGEDOWN pageDown mr, LEFT moveLeft mr, RIGHT moveRight mr",
    "InputActions": IMAGE_1["InputActions"],
    "MenuActions": "MENU menu, MENU MENU b, MENU menuLong l, SPACE menu, SPACE MENU b, SPACE menuLong l",
    "NumberActions": IMAGE_1["NumberActions"],
    "MoviePlayerActions": "TV leavePlayer, STOP leavePlayer, BACK leavePlayer, CHANNELUP channelUp, "
                          "CHANNELDOWN channelDown, PREVIOUS movePrev b, NEXT moveNext b, AUDIO AudioSelection, "
                          "EXIT leavePlayerOnExit, ESC leavePlayerOnExit",
    "MediaPlayerActions": "RECORD shift_record l, PREVIOUS previous, NEXT next, YELLOW pause b, GREEN play b, "
                          "RADIO shift_record l, PREVIOUSSONG previous, NEXTSONG next, PLAYPAUSE pause, "
                          "PAUSE pause, PLAY play, STOP stop b, STOP shift_stop l, BACK stop, TV stop b, "
                          "TV shift_stop l, MENU menu, SPACE menu, 2 skipListbegin, 8 skipListend, "
                          "CHANNELUP nextBouquet, CHANNELDOWN prevBouquet, VIDEO delete, TEXT subtitles, "
                          "FILE nextBouquet, LIST prevBouquet",
    "MovieSelectionActions": "MENU contextMenu, SPACE contextMenu, INFO showEventInfo, TEXT showText, "
                             "SUBTITLE subtitle",
    "InfobarActions": "VIDEO showMovies b, VIDEO showMediaPlayer l, PVR showMovies b, PVR showMediaPlayer l, "
                      "PLAY showMovies, RADIO showRadio b, HOMEPAGE showWWW b, BOOKMARKS showWWW b, VOD showWWW b, "
                      "RADIO openBouquetList l, TV showTv b, TV openBouquetList l, FAVORITES openBouquetList b, "
                      "AB openBouquetList b, FILE showMovies b, MEDIA showMovies b, LIST showMediaPlayer b, "
                      "PROGRAM openTimerList b, SLOW openTimerList b, F5 openTimerList b, TIME openTimerList b, "
                      "PROGRAM openAutoTimerList l, CALENDAR openAutoTimerList b, EJECTCD openSimpleUnmount b, "
                      "SEARCH openEPGSearch b, SEARCH openIMDB l, SLEEP openSleepTimer b, "
                      "SLEEP openSchedulerList l, ZOOM ZoomInOut b, ZOOM ZoomOff l, WWW showWWW b, "
                      "SETUP showSetup, QUESTION showInformation, DIRECTORY showPluginBrowser b, "
                      "OPEN showMovies b, F1 showWWW b, F2 showWWW b, F6 showBoxPortal b",
    "InfobarTeletextActions": "TEXT startTeletext b",
    "InfobarSeekActions": "PLAYPAUSE playpauseService, PAUSE pauseService, PLAY playpauseService, "
                          "REWIND seekBack b, FASTFORWARD seekFwd b, REWIND SeekbarBack l, FASTFORWARD SeekbarFwd l, "
                          "LEFT seekBackManual l, RIGHT seekFwdManual l, PREVIOUSSONG seekBack b, "
                          "NEXTSONG seekFwd b, PREVIOUSSONG SeekbarBack l, NEXTSONG SeekbarFwd l, "
                          "OK unPauseService, 1 seekdef:1, 3 seekdef:3, 4 seekdef:4, 6 seekdef:6, 7 seekdef:7, "
                          "9 seekdef:9",
}


def _entries(table):
    """context: [(KEY, action, flags)] in the image's order."""
    def entry(text):
        key, action, *flags = text.split()
        return key, action, flags[0] if flags else MAKE

    return {context: [entry(each) for each in entries.split(", ")] for context, entries in table.items()}


IMAGES = {1: _entries(IMAGE_1), 2: _entries(IMAGE_2)}
assert IMAGES[1].keys() == IMAGES[2].keys()
KEYS = {key for image in IMAGES.values() for entries in image.values() for key, _, _ in entries}

class Binding:
    """One context of one key map, as the C++ layer binds it. It remembers the last key that went down
    while it was bound, and offers only that key's later events (repeat, long, release)."""

    def __init__(self, owner, context, prio):
        self.owner, self.context, self.prio = owner, context, prio
        self.key = None

    def action(self, action):
        return self.owner.action(self.context, action)


class ListBinding(Binding):
    """What a list widget binds of its own as it is made: every entry of ListboxActions, at priority 0.
    It takes them while the list is shown, and does the move that it knows."""

    def __init__(self, rows, screen):
        super().__init__(rows, "ListboxActions", 0)
        self.screen = screen

    def action(self, action):
        widget = self.owner.instance
        if widget is None or not widget.visible or not self.screen.is_shown():
            return 0
        if hasattr(self.owner, action):
            getattr(self.owner, action)()
        return 1


bound = []  # the bindings, in the order in which they were made
_long = set()  # the keys that are down and have sent their long event


def bind(binding):
    bound.append(binding)


def unbind(owner):
    """Takes away the bindings of a key map, or of a list."""
    bound[:] = [each for each in bound if each.owner is not owner]


def contexts():
    """The contexts of the image that is copied."""
    return IMAGES[enigma.IMAGE]


def remote_key(name):
    """A key of the remote by its name, in either case: "ok", "channelup", "KP5"."""
    key = name.upper()
    if key not in KEYS:
        raise ValueError(f"the remote has no key {name!r}")
    return key


def offered(context_names):
    """The actions that the contexts offer, on this image."""
    return {action for context in context_names for _, action, _ in contexts().get(context, [])}


def ends_event(result):
    """Only a true int (or bool) ends a key event; a text, a list, a float or a screen counts as 0."""
    return isinstance(result, int) and bool(result)


def dispatch(key, event):
    """Offers the event to the bindings by priority (lower first; one priority in binding order) and to
    the entries of their contexts in the image's order, and tells whether one took it.

    Every binding that is bound as a key goes down remembers it, and sees no later event of any other
    key: so a binding made after a key went down (a screen that its make opened, or one that regained
    its turn) gets none of its later events, and a second key that goes down silences the first.
    After its long event a key's release fires nothing on either image: the first skips it for each
    binding that saw the long event, the second turns it into a stop event that no entry names."""
    if event == MAKE:
        _long.discard(key)
        for binding in bound:
            binding.key = key
    elif event == LONG:
        _long.add(key)
    elif event == BREAK and key in _long:
        _long.discard(key)
        return False
    table = contexts()
    offers = [(binding, action)
              for binding in sorted(bound, key=lambda each: each.prio)  # sorted() keeps the binding order
              if binding.key == key
              for entry_key, action, flags in table[binding.context] if entry_key == key and event in flags]
    return any(ends_event(binding.action(action)) for binding, action in offers)
