import os

SCOPE_PLUGINS = "plugins"


def resolveFilename(scope, name=""):
    return {SCOPE_PLUGINS: "/usr/lib/enigma2/python/Plugins/"}[scope] + name


def fileExists(path):
    return os.access(path, os.R_OK)


def pathExists(path):
    return os.path.exists(path)


def displayable(name):
    """A file name, made fit for a widget. A module hands a name over as its bytes read as UTF-8 with
    surrogate escapes, whatever the file-system encoding, and the host shows its text as UTF-8."""
    return name.encode(errors="surrogateescape").decode(errors="replace")
