class GUIComponent:
    """Something in a screen that the skin can place. It has an `instance` while it is laid out."""

    instance = None

    def show(self):
        self.instance.show()

    def hide(self):
        self.instance.hide()
