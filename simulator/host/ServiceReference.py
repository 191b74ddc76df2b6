class ServiceReference:
    def __init__(self, ref):
        self.ref = ref

    def getServiceName(self):
        return self.ref.getName() if self.ref else ""
