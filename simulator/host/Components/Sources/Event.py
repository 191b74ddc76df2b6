class Event:
    event = None

    def newEvent(self, event):
        self.event = event

    def converted(self, converter):
        if self.event is None:
            return ""
        return {"Name": self.event.name, "ExtendedDescription": self.event.description}[converter]
