from Screens.Panel import Panel


class EventViewBase:
    def __init__(self, Event, Ref, callback=None, similarEPGCB=None):
        self.event = Event


class EventViewSimple(Panel, EventViewBase):
    def __init__(self, session, event, service):
        Panel.__init__(self, session, event.name if event else "", event.description if event else "",
                       "TV searches for this programme")
        EventViewBase.__init__(self, event, service)
