class PluginDescriptor:
    WHERE_SESSIONSTART, WHERE_PLUGINMENU, WHERE_MENU, WHERE_EVENTINFO, WHERE_MOVIELIST = range(5)

    def __init__(self, name=None, description=None, where=None, fnc=None, icon=None):
        self.name, self.description, self.where, self.fnc = name, description, where, fnc
