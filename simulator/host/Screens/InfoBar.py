import weakref

import enigma
import mainloop
from Components.ActionMap import ActionMap
from Components.Label import Label
from Screens.MessageBox import MessageBox
from Screens.Screen import Screen
from Tools.Directories import displayable


class PlayerParts:
    """What a player is built of. The second image has them once: while a player holds them, no other
    player can be made."""

    _holder = None  # a weak reference to the player that holds them

    def take_parts(self):
        if enigma.image().one_player:
            holder = PlayerParts._holder and PlayerParts._holder()
            assert holder is None, "class InfoBar is a singleton class, and one is open already"
            PlayerParts._holder = weakref.ref(self)

    def doClose(self):
        if PlayerParts._holder is not None and PlayerParts._holder() is self:
            PlayerParts._holder = None
        super().doClose()


class _Player(PlayerParts, Screen):
    """Plays nothing, and says what it would. Left to itself, it asks before it closes."""

    def play(self, session, service):
        mainloop.require_no_fifo(service.getPath(), "the player")  # it opens its file as it starts
        self.take_parts()
        Screen.__init__(self, session)
        self.service = service
        self["playing"] = Label(displayable(f"Playing {service.getName()}\n{service.getPath()}"))
        self["actions"] = ActionMap(
            ["MoviePlayerActions"], {"leavePlayer": self.leavePlayer, "showMovies": self.showMovies}
        )

    def leavePlayer(self):
        self.session.openWithCallback(self.leavePlayerConfirmed, MessageBox, "Stop playing?")

    def leavePlayerConfirmed(self, answer):
        if answer:
            self.close()

    def doEofInternal(self, playing):
        self.leavePlayer()

    def showMovies(self):
        self.session.open(MessageBox, "No recordings", MessageBox.TYPE_INFO)


class _PlayerOfInfobar(_Player):
    def __init__(self, session, service, slist=None, lastservice=None, infobar=None):
        self.play(session, service)


class _PlayerOfMovieSelection(_Player):
    def __init__(self, session, service, slist=None, lastservice=None, fromMovieSelection=True):
        self.play(session, service)


MoviePlayer = {"infobar": _PlayerOfInfobar, "fromMovieSelection": _PlayerOfMovieSelection}[enigma.image().player]
MoviePlayer.__name__ = MoviePlayer.__qualname__ = "MoviePlayer"
