"""The event view, in the three ways that receiver images call the constructor of its base. The base
keeps what it was given as `given`."""

from Screens.Panel import Panel


class _View(Panel):
    def show_event(self, session, event):
        Panel.__init__(self, session, event.name if event else "", event.description if event else "",
                       "TV searches for this programme")


class PositionalBase:
    def __init__(self, event, Ref, callback=None, similarEPGCB=None, parent=None):
        self.event, self.given = event, (Ref, callback, similarEPGCB, parent)


class PositionalView(_View, PositionalBase):
    """Its base is called with five values by position."""

    def __init__(self, session, event, ref, callback=None, similarEPGCB=None, parent=None):
        self.show_event(session, event)
        PositionalBase.__init__(self, event, ref, callback, similarEPGCB, parent)


class KeywordBase:
    def __init__(self, event, serviceRef, callback=None, similarEPGCB=None):
        self.event, self.given = event, (serviceRef, callback, similarEPGCB)


class KeywordView(_View, KeywordBase):
    """Its base is called with the callbacks by keyword."""

    def __init__(self, session, event, serviceRef, callback=None, similarEPGCB=None):
        self.show_event(session, event)
        KeywordBase.__init__(self, event, serviceRef, callback=callback, similarEPGCB=similarEPGCB)


class TitledBase:
    def __init__(self, event, serviceRef, callback=None, similarEPGCB=None, parent=None, windowTitle=None):
        self.event, self.given = event, (serviceRef, callback, similarEPGCB, parent, windowTitle)


class TitledView(_View, TitledBase):
    """Its base is called with further keywords after the callbacks."""

    def __init__(self, session, event, serviceRef, callback=None, similarEPGCB=None, parent=None):
        self.show_event(session, event)
        TitledBase.__init__(self, event, serviceRef, callback=callback, similarEPGCB=similarEPGCB, parent=parent,
                            windowTitle="Event view")


# Each receiver image's guide comes with its own event view; the other guides get the third form.
FORMS = {"PLI": (PositionalBase, PositionalView), "ATV": (KeywordBase, KeywordView),
         "plain": (TitledBase, TitledView), "VTi": (TitledBase, TitledView)}
EventViewBase, EventViewSimple = FORMS["PLI"]
