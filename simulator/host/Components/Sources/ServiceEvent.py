class ServiceEvent:
    service = None

    def newService(self, service):
        self.service = service

    def converted(self, _converter):
        return self.service.getName() if self.service else ""
