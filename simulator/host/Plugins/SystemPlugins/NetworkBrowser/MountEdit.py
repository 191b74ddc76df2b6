from Screens.Panel import CallPanel


class AutoMountEdit(CallPanel):
    """Network share editor"""
