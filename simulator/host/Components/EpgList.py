from Components.MenuList import MenuList

EPG_TYPE_SINGLE = 0


class EPGList(MenuList):
    """A row is a pair of an event and its service."""

    def __init__(self, type=EPG_TYPE_SINGLE, selChangedCB=None, timer=None):
        super().__init__([])
        if selChangedCB is not None:
            self.onSelectionChanged.append(selChangedCB)

    def columns(self, row):
        return [(20, row[0].begin), (160, row[0].name)] if row[0] else []

    def recalcEntrySize(self):
        self.page_size()  # as on a receiver, it needs the layout

    def fillSingleEPG(self, service):
        self.setList([(event, service) for event in getattr(service.ref, "events", [])])
