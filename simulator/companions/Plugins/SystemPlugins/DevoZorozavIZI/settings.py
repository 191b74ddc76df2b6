import os

from Components.config import ConfigSelection, ConfigSubsection, ConfigText, ConfigYesNo, config, configfile
from Components.MenuList import MenuList
from Screens.Panel import Panel, panel_skin

_PLUGIN_NAME = "FileManager-ZEK"
_PLUGIN_PATH = os.path.dirname(__file__) + "/"
_FOLDER_NAME = "FileManagerZEK"
_GODINA = "2026"
_RCLONE_CONFIG = "/home/root/.config/rclone/rclone.conf"

SERVICE_TYPES = ["1", "4097", "5002"]
CHOICES = {
    "savePositonOnList": ("Remember the folders", ConfigYesNo(True)),
    "truncatePath": ("Shorten long paths", ConfigYesNo(False)),
    "MountTimeout": ("Mount time-out in seconds", ConfigSelection(["5", "10", "30"], "10")),
    "player": ("Player for movies", ConfigSelection(SERVICE_TYPES, "4097")),
    "TSplayer": ("Player for recordings", ConfigSelection(SERVICE_TYPES, "1")),
    "usePTN": ("Tidy titles in the player", ConfigYesNo(True)),
    "showstatusinplayer": ("Look for subtitles beside the movie", ConfigYesNo(False)),
    "makeBackupFileOnEdit": ("Keep a backup of edited files", ConfigYesNo(False)),
    "stretchImages": ("Stretch pictures", ConfigYesNo(False)),
}

section = config.plugins.devozorozavizi = ConfigSubsection()
section.LeftPath = ConfigText("/media/hdd/")
section.RightPath = ConfigText("/media/usb/")
for key, (_label, element) in CHOICES.items():
    setattr(section, key, element)


class _Choices(MenuList):
    def columns(self, row):
        label, element = row
        return [(20, label), (-20, {True: "yes", False: "no"}.get(element.value, element.value))]


class ZEKconfig(Panel):
    skin = panel_skin(1300, 720)

    def __init__(self, session):
        Panel.__init__(self, session, "Settings", _Choices(list(CHOICES.values())),
                       "LEFT and RIGHT change a value, EXIT closes",
                       left=lambda: self.change(-1), right=lambda: self.change(+1))

    def change(self, step):
        _label, element = self["body"].getCurrent()
        element.value = element.choices[(element.choices.index(element.value) + step) % len(element.choices)]
        element.save()
        configfile.save()
