import os
from typing import NamedTuple

from Components.MenuList import MenuList
from Tools.Directories import displayable

from . import mount

EXTENSIONS_MOVIE = {"avi", "m2ts", "mkv", "mp4", "mpg", "mts", "stream", "ts", "tsv"}
EXTENSIONS_MUSIC = {"flac", "mp3", "ogg", "wav"}
EXTENSIONS_TEXT = {"cfg", "conf", "html", "log", "md", "srt", "txt", "xml"}
EXTENSIONS_PICTURE = {"bmp", "gif", "jpeg", "jpg", "png"}
EXTENSIONS_IPK = {"ipk"}
EXTENSIONS_SCRIPT = {"py", "sh"}
EXTENSIONS_ZIP = {"zip"}
EXTENSIONS_TAR = {"bz2", "gz", "tar", "tgz", "xz"}
EXTENSIONS_RAR = {"rar"}
EXTENSIONS_ARCHIVE = {"7z"}

UP = ".."


class Row(NamedTuple):
    label: str
    name: str  # a folder's path, or a file's name
    is_folder: bool


def _device_rows():
    disks = sorted(name for name in os.listdir("/media") if os.path.ismount(f"/media/{name}"))
    return [
        Row("Internal flash", "/", True),
        *(Row(f"Disk {name}", f"/media/{name}/", True) for name in disks),
        *(Row(f"Remote {name}", f"/media/{name}/", True) for name in mount.remotes()),
        Row("Add a new source...", "dodaj_novi_izvor", False),
    ]


def _folder_rows(folder):
    """The first row leads out of the folder, and otherwise stands for the folder itself."""
    try:
        with os.scandir(folder) as entries:
            rows = [
                Row(entry.name, f"{entry.path}/", True) if os.path.isdir(entry) else Row(entry.name, entry.name, False)
                for entry in entries
            ]
    except OSError:
        rows = []
    return [Row(UP, folder, True), *sorted(rows, key=lambda row: (not row.is_folder, row.label.lower()))]


class FileList(MenuList):
    def __init__(self, directory, *, showDirectories, showFiles, matchingPattern, useServiceRef, inhibitDirs,
                 inhibitMounts, isTop, enableWrapAround, additionalExtensions):
        super().__init__([])
        self._show(directory and os.path.join(directory, ""), None)

    def _show(self, folder, selected):
        self.folder = folder
        self.setList(_device_rows() if folder is None else _folder_rows(folder))
        names = [row.name for row in self.list]
        if selected in names:
            self.moveToIndex(names.index(selected))

    def columns(self, row):
        return [(24, "\\c00f0b429■" if row.is_folder else "\\c009aa6bb•"), (75, displayable(row.label))]

    def getCurrentDirectory(self):
        return self.folder

    def getFilename(self):
        row = self.getCurrent()
        return row and row.name

    def canDescent(self):
        row = self.getCurrent()
        return bool(row and row.is_folder)

    def descent(self):
        row = self.getCurrent()
        self.index = 0
        if row.label != UP:
            self._show(row.name, None)
        elif any(device.name == self.folder for device in _device_rows()):
            self._show(None, self.folder)
        else:
            self._show(os.path.join(os.path.dirname(self.folder[:-1]), ""), self.folder)

    def refresh(self):
        self._show(self.folder, self.getFilename())
