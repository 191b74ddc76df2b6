import weakref

import enigma
from Components.ActionMap import ActionMap
from Components.Label import Label
from Screens.MessageBox import MessageBox
from Screens.Screen import Screen
from Tools.Directories import displayable


class _Player(Screen):
    """Plays nothing, and says what it would. Left to itself, it asks before it closes."""

    def play(self, session, service):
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


if enigma.IMAGE == 1:
    class MoviePlayer(_Player):
        def __init__(self, session, service, slist=None, lastservice=None, infobar=None):
            self.play(session, service)
else:
    class MoviePlayer(_Player):
        """Made of parts that exist once: while one player is open, another cannot be made."""

        _open = None  # a weak reference to the player that is open

        def __init__(self, session, service, slist=None, lastservice=None, fromMovieSelection=True):
            open_one = MoviePlayer._open and MoviePlayer._open()
            assert open_one is None, "class InfoBar is a singleton class, and one is open already"
            MoviePlayer._open = weakref.ref(self)
            self.play(session, service)

        def doClose(self):
            if MoviePlayer._open() is self:
                MoviePlayer._open = None
            Screen.doClose(self)
