"""Lays a screen out from its skin XML."""

from xml.etree import ElementTree

import keymap
import mainloop
from Components.Label import Label
from Components.MenuList import MenuList
from enigma import eWidget

# The part of the host's own skin that plug-ins ask for by name.
HOST_SKINS = {
    "MoviePlayer": """
      <screen position="0,0" size="1920,1080" backgroundColor="#00000000">
        <widget name="playing" position="100,840" size="1720,160" font="Regular;40"
                backgroundColor="#00182132" halign="center" valign="center"/>
      </screen>"""
}


class _Converted:
    """The text that a source yields through the skin's converter."""

    def __init__(self, source, converter):
        self.source, self.converter = source, converter

    def getText(self):
        return self.source.converted(self.converter)


def _owner(screen, element):
    name = element.get("name") or element.get("source")
    if element.tag != "widget":
        return Label(element.get("text", ""))
    if name == "Title":
        return _Converted(screen, None)
    if name not in screen:
        mainloop.fault(f"the skin names the widget {name!r}, which the screen lacks")
    if element.get("render") == "Label":
        return _Converted(screen[name], element.findtext("convert"))
    return screen[name]


def lay_out(screen):
    text = HOST_SKINS.get(screen.skinName) or getattr(screen, "skin", "<screen/>")
    root = ElementTree.fromstring(text)
    screen.instance = eWidget(root.attrib)
    for element in root:
        owner = _owner(screen, element)
        owner.instance = eWidget(element.attrib, owner)
        screen.instance.children.append(owner.instance)
        if isinstance(owner, MenuList):  # a list widget binds its own keys as it is made
            keymap.bind(keymap.ListBinding(owner, screen))
