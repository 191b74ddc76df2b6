"""The settings tree. A setting's `save()` keeps its value in memory; `configfile.save()` writes them all.

The settings file is a receiver's: one unescaped `key=value` line for each setting, read back line by
line, where "\r" ends a line as "\n" does. So a value that holds a line end sets other settings."""

import os
from pathlib import Path

_FILE = Path("/etc/enigma2/settings")
_saved = {}  # key: value as text, what the settings file held at start and what save() has kept since


def _load():
    _saved.clear()
    if _FILE.exists():
        with _FILE.open(encoding="utf-8") as lines:  # universal line ends
            for line in lines:
                key, equals, value = line.removesuffix("\n").partition("=")
                if equals:
                    _saved[key] = value


class ConfigElement:
    key = None

    def __init__(self, default):
        self.value = default

    def attach(self, key):
        self.key = key
        if key in _saved:
            self.value = self.fromstring(_saved[key])

    @staticmethod
    def tostring(value):
        return value if isinstance(value, str) else str(value)

    @staticmethod
    def fromstring(text):
        return text

    def getValue(self):
        return self.value

    def setValue(self, value):
        self.value = value

    def save(self):
        _saved[self.key] = self.tostring(self.value)


class ConfigText(ConfigElement):
    def __init__(self, default="", fixed_size=True, visible_width=False):
        super().__init__(default)


class ConfigSelection(ConfigElement):
    def __init__(self, choices, default):
        super().__init__(default)
        self.choices = choices


class ConfigYesNo(ConfigSelection):
    def __init__(self, default):
        super().__init__([False, True], default)

    @staticmethod
    def tostring(value):
        return "true" if value else "false"

    @staticmethod
    def fromstring(text):
        return text == "true"


class ConfigSubsection:
    def attach(self, key):
        vars(self)["_key"] = key

    def __setattr__(self, name, entry):
        entry.attach(f"{self._key}.{name}")
        vars(self)[name] = entry


class _ConfigFile:
    def save(self):
        """Writes every saved setting as UTF-8, beside the file and then over it. A value that does not
        encode raises UnicodeEncodeError, and the file stays as it was."""
        content = "".join(f"{key}={value}\n" for key, value in _saved.items()).encode("utf-8")
        beside = _FILE.with_name(_FILE.name + ".writing")
        beside.write_bytes(content)
        os.replace(beside, _FILE)


configfile = _ConfigFile()
_load()
config = ConfigSubsection()
config.attach("config")
config.plugins = ConfigSubsection()
