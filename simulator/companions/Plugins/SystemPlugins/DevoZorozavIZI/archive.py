import os
import subprocess

import mainloop
from Screens.Panel import Overlay
from Tools.Directories import displayable

LISTERS = {".zip": ["unzip", "-Z1"], ".7z": ["7za", "l", "-ba"], ".rar": ["unrar", "lb"]}


class ArchiveViewer(Overlay):
    def start(self, filename, mode):
        # The package's own viewer runs its tool while the event loop waits, and the tool opens the
        # archive: a FIFO would hold both until something writes to it.
        mainloop.require_no_fifo(filename, "the archive viewer")
        lister = LISTERS.get(os.path.splitext(filename)[1].lower(), ["tar", "-tf"])
        listing = subprocess.run([*lister, filename], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, check=False)
        self.setTitle(displayable(os.path.basename(filename)))
        self["body"].setText(listing.stdout.decode(errors="replace"))
        self.show()
