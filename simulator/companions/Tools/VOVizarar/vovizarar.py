from Screens.Panel import CallPanel


class VOVizarar(CallPanel):
    """The maker's player"""
