from Components.ActionMap import ActionMap
from Components.Label import Label
from Screens.MessageBox import MessageBox
from Screens.Screen import Screen
from Tools.Directories import displayable


class MoviePlayer(Screen):
    """Plays nothing, and says what it would. Left to itself, it asks before it closes."""

    def __init__(self, session, service):
        Screen.__init__(self, session)
        self.service = service
        self["playing"] = Label(displayable(f"Playing {service.getName()}\n{service.getPath()}"))
        self["player_keys"] = ActionMap(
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
