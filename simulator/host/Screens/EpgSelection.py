"""The programme guide, in the four shapes that receiver images give it."""

from Components.EpgList import EPGList
from Screens.Panel import Panel
from ServiceReference import ServiceReference


class _Guide(Panel):
    """Without an event to select, `eventid` is -1, as on some receivers."""

    def build(self, session, service, *others):
        Panel.__init__(self, session, "Programme guide", EPGList(), "TV searches for the programme")
        self.arguments = (service, *others)
        self["list"] = self["body"]
        self["list"].fillSingleEPG(ServiceReference(service))


class Plain(_Guide):
    def __init__(self, session, service, zapFunc=None, eventid=-1, bouquetChangeCB=None, serviceChangeCB=None):
        self.build(session, service, zapFunc, eventid, bouquetChangeCB, serviceChangeCB)


class WithPlugins(_Guide):
    runPlugin = None

    def __init__(self, session, service=None, zapFunc=None, eventid=-1, bouquetChangeCB=None,
                 serviceChangeCB=None, parent=None):
        self.build(session, service, zapFunc, eventid, bouquetChangeCB, serviceChangeCB, parent)


class WithPictureInGraphics(WithPlugins):
    togglePIG = None

    def __init__(self, session, service=None, zapFunc=None, eventid=-1, bouquetChangeCB=None,
                 serviceChangeCB=None, EPGtype=None, StartBouquet=None, StartRef=None, bouquets=None):
        self.build(session, service, zapFunc, eventid, bouquetChangeCB, serviceChangeCB, EPGtype,
                   StartBouquet, StartRef, bouquets)


class WithPictureInPicture(WithPictureInGraphics):
    setPiPService = None

    def __init__(self, session, service, zapFunc=None, eventid=-1, bouquetChangeCB=None, serviceChangeCB=None,
                 isEPGBar=None, switchBouquet=None, EPGNumberZap=None, togglePiP=None):
        self.build(session, service, zapFunc, eventid, bouquetChangeCB, serviceChangeCB, isEPGBar,
                   switchBouquet, EPGNumberZap, togglePiP)


VARIANTS = {"plain": Plain, "PLI": WithPlugins, "ATV": WithPictureInGraphics, "VTi": WithPictureInPicture}
EPGSelection = WithPlugins
