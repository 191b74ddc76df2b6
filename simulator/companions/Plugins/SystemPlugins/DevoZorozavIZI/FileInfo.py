import os
import stat
import time

from Screens.Panel import Overlay
from Tools.Directories import displayable


class FileInfo(Overlay):
    def start(self, filename, useWebInfo, extension):
        self.arguments = (filename, useWebInfo, extension)
        try:
            status = os.lstat(filename)
            lines = [
                f"Type: {'folder' if os.path.isdir(filename) else extension or 'file'}",
                f"Size: {status.st_size:,} bytes",
                f"Permissions: {stat.filemode(status.st_mode)}",
                f"Owner: {status.st_uid}:{status.st_gid}",
                f"Changed: {time.ctime(status.st_mtime)}",
            ]
        except OSError as error:
            lines = [error.strerror]
        self.setTitle("Properties")
        self["body"].setText("\n".join([displayable(filename), "", *lines]))
        self.show()
