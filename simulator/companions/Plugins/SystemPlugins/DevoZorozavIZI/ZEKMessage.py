from Screens.Notice import Notice


class ZEKMessage(Notice):
    pass
