def getImageVersion():
    return "7.4"
