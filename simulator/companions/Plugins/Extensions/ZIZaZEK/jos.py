from Screens.Panel import CallPanel


class ZIDurirJos(CallPanel):
    """Similar titles"""
