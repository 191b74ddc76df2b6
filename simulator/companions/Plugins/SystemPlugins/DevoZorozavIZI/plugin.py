from Plugins.Plugin import PluginDescriptor

from .main import ZEKmain


def Plugins(**_keywords):
    return [PluginDescriptor("File manager", "Two panes", PluginDescriptor.WHERE_PLUGINMENU,
                             lambda session: session.open(ZEKmain))]
