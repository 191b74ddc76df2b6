from Screens.Panel import CallPanel


class AddEditServices(CallPanel):
    """Cloud remote editor"""
