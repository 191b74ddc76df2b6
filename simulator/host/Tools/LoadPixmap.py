import enigma
import mainloop
from enigma import Picture


def LoadPixmap(path, desktop=None, cached=False, **options):
    """Picks the loader by the name; None if the content is not what that loader reads."""
    auto_detect = options.pop("autoDetect", False) if enigma.image().pixmap_detects else False
    if options:
        raise TypeError(f"LoadPixmap() got an unexpected keyword argument {next(iter(options))!r}")
    mainloop.require_utf8(path, "LoadPixmap")
    if auto_detect:
        return Picture.load(path)
    if path.endswith("."):  # the colours and the transparency in two files
        colours, alpha = Picture.load(path + "rgb.jpg", "jpeg"), Picture.load(path + "a.png", "png")
        return colours if alpha is not None else None
    kind = next((kind for suffix, kind in enigma.image().pixmap_loaders.items() if path.endswith(suffix)), None)
    if kind is None:
        raise Exception("Neither .png nor .jpg nor .svg, please fix file extension")
    return Picture.load(path, kind)
