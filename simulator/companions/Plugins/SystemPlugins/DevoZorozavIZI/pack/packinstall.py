from Screens.Console import Console


class InstallSomething:
    """Each entry of `packages` goes into the command line as it stands."""

    def __init__(self, session, packages):
        self.session, self.packages = session, packages

    def install(self, opkg_update, with_restart):
        commands = ["opkg update"] * opkg_update + ["opkg install " + " ".join(self.packages)]
        self.session.open(Console, "Installing", commands)

    def __installRST__(self):
        self.install(opkg_update=False, with_restart=True)
