from Screens.Panel import CallPanel


class restartModule(CallPanel):
    """Here the file manager would restart"""
