from Components.ActionMap import ActionMap
from Components.Label import Label
from Components.ScrollLabel import ScrollLabel
from Screens.Screen import Screen


def panel_skin(width, height, font=32):
    """A centred window with a title, the widget "body", and a line of hints."""
    return f"""
      <screen position="center,center" size="{width},{height}" backgroundColor="#004c5d7d">
        <eLabel position="3,3" size="{width - 6},{height - 6}" backgroundColor="#00222e45"/>
        <widget source="Title" render="Label" position="40,20" size="{width - 80},56"
                font="Regular;38" foregroundColor="#00f0b429" transparent="1" noWrap="1"/>
        <widget name="body" position="40,96" size="{width - 80},{height - 180}"
                font="Regular;{font}" itemHeight="56" transparent="1"/>
        <widget name="hint" position="40,{height - 72}" size="{width - 80},50" font="Regular;30"
                foregroundColor="#009aa6bb" halign="right" transparent="1"/>
      </screen>"""


class Panel(Screen):
    """The plainest screen: a title and a text or a list. OK and EXIT close it."""

    skin = panel_skin(1300, 640)

    def __init__(self, session, title="", body="", hint="OK or EXIT closes", **actions):
        Screen.__init__(self, session)
        self.setTitle(title)
        self["body"] = ScrollLabel(body) if isinstance(body, str) else body
        self["hint"] = Label(hint)
        self["actions"] = ActionMap(
            ["OkCancelActions", "DirectionActions"], {"ok": self.close, "cancel": self.close} | actions, -1
        )


class Overlay(Panel):
    """A panel that is drawn over a screen. It takes the arrow keys; OK and EXIT are the screen's."""

    def __init__(self, session, body="", hint="OK or EXIT closes"):
        Panel.__init__(self, session, body=body, hint=hint)
        arrows = {"up": self.up, "down": self.down, "left": self.sideways, "right": self.sideways}
        self["actions"] = ActionMap(["DirectionActions"], arrows, -1)

    def up(self):
        self["body"].pageUp()

    def down(self):
        self["body"].pageDown()

    def sideways(self):
        pass

    def stop(self):
        self.hide()


class CallPanel(Panel):
    """Stands in for a screen that is not ours, and shows what it was opened with."""

    def __init__(self, session, *arguments, **keywords):
        self.arguments, self.keywords = arguments, keywords
        lines = [repr(value) for value in arguments]
        lines += [f"{name} = {value!r}" for name, value in keywords.items()]
        Panel.__init__(self, session, type(self).__doc__, "\n".join(lines))
