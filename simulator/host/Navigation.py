"""What is on air: one channel, and its evening."""

from enigma import eServiceReference


class ProgrammeEvent:
    def __init__(self, name, begin="20:15", description=""):
        self.name, self.begin, self.description = name, begin, description

    def getEventName(self):
        return self.name


class Navigation:
    def __init__(self):
        self.RecordTimer = object()
        self.playing = eServiceReference("1:0:1:1:1:1:0:0:0:0::Harbour One")
        self.playing.events = [
            ProgrammeEvent("The Last Lighthouse (2019)", "20:15", "A keeper will not let the light go out."),
            ProgrammeEvent("Salt Road - Episode 3", "22:10", "The caravan reaches the white plain."),
            ProgrammeEvent("Night Ferry, director's cut", "23:00", "Six passengers, five tickets."),
            ProgrammeEvent("Late News", "00:45", "The day in ten minutes."),
        ]

    def getCurrentlyPlayingServiceReference(self):
        return self.playing

    # The navigation also stands for the playing service and its information object.
    def getCurrentService(self):
        return self if self.playing else None

    def info(self):
        return self

    def getEvent(self, index):
        return self.playing.events[index] if index < len(self.playing.events) else None
