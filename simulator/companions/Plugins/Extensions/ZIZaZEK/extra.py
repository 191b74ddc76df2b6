from Screens.Panel import CallPanel


class ZIDurirExtraInfo(CallPanel):
    """Extra information"""
