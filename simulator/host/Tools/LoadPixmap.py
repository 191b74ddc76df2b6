from enigma import Picture


def LoadPixmap(path, desktop=None, cached=False):
    return Picture.load(path)
