"""The settings tree. What is saved comes back at the host's next start."""

import json
from pathlib import Path

_FILE = Path("/etc/enigma2/settings")


def _saved():
    return json.loads(_FILE.read_text()) if _FILE.exists() else {}


class ConfigElement:
    key = None

    def __init__(self, default):
        self.value = default

    def attach(self, key):
        self.key = key
        self.value = _saved().get(key, self.value)

    def getValue(self):
        return self.value

    def setValue(self, value):
        self.value = value

    def save(self):
        _FILE.write_text(json.dumps(_saved() | {self.key: self.value}, indent=1))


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


class ConfigSubsection:
    def attach(self, key):
        vars(self)["_key"] = key

    def __setattr__(self, name, entry):
        entry.attach(f"{self._key}.{name}")
        vars(self)[name] = entry


config = ConfigSubsection()
config.attach("config")
config.plugins = ConfigSubsection()
