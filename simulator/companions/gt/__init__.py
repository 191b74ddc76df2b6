from Components.config import ConfigSelection, ConfigSubsection, config

config.plugins.tevrakzek = ConfigSubsection()
config.plugins.tevrakzek.SmallTimeout = ConfigSelection(["5", "10", "20"], "5")
