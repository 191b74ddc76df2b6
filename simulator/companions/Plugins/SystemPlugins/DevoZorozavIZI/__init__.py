catalogue = {}


def _(text):
    return catalogue.get(text, text)
