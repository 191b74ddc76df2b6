"""The screen that `make run` starts at: every way into the plug-ins."""

from Components.MenuList import MenuList
from enigma import eServiceReference
from Plugins.Plugin import PluginDescriptor
from Screens import EpgSelection
from Screens.EventView import EventViewSimple
from Screens.Panel import Panel


def _entries(session, descriptors):
    playing = session.nav.playing
    recording = eServiceReference(1, 0, "/media/hdd/movie/Night Ferry.ts")
    recording.setName("Night Ferry")
    for each in descriptors:
        if each.where == PluginDescriptor.WHERE_PLUGINMENU:
            yield each.name, each.fnc
    yield "Programme guide", lambda _: session.open(EpgSelection.EPGSelection, playing)
    yield "Event view", lambda _: session.open(EventViewSimple, playing.events[0], playing)
    for each in descriptors:
        if each.where == PluginDescriptor.WHERE_MENU:
            yield from (entry[:2] for entry in each.fnc("zekmenu"))
        elif each.where == [PluginDescriptor.WHERE_EVENTINFO]:
            yield f"{each.name} (what is on now)", each.fnc
        elif each.where == [PluginDescriptor.WHERE_MOVIELIST]:
            yield f"{each.name} (a recording)", lambda _, each=each: each.fnc(session, recording)


class StartMenu(Panel):
    def __init__(self, session, descriptors):
        Panel.__init__(self, session, "Plug-ins", MenuList(list(_entries(session, descriptors))),
                       "OK opens", ok=self.choose, cancel=lambda: None)

    def choose(self):
        self["body"].getCurrent()[1](self.session)
