import mainloop
from Screens.InfoBar import PlayerParts
from Screens.Panel import Panel
from Tools.Directories import displayable


class _Playlist(list):
    addFile = list.append


class MediaPlayer(PlayerParts, Panel):
    def __init__(self, session):
        self.take_parts()
        Panel.__init__(self, session, "Media player")
        self.playlist = _Playlist()
        self.playing = None

    def playServiceRefEntry(self, entry):
        mainloop.require_no_fifo(entry.getPath(), "the media player")  # it opens its file as it starts
        self.playing = entry
        self["body"].setText(displayable(f"Playing {entry.getName()}\n{entry.getPath()}"))
