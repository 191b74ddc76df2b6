import mainloop
from Components.ActionMap import ActionMap
from Screens.Panel import CallPanel


class VOVizarar(CallPanel):
    """The maker's player"""

    def __init__(self, session, path="", *arguments, **keywords):
        mainloop.require_no_fifo(path, "the maker's player")  # it opens its file as it starts
        super().__init__(session, path, *arguments, **keywords)
        # STOP leaves it, as it leaves the host's players: through leavePlayer, without a question.
        self["player"] = ActionMap(["MoviePlayerActions"], {"leavePlayer": self.close}, -1)
