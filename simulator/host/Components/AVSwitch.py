class AVSwitch:
    def getFramebufferScale(self):
        return (1, 1)
