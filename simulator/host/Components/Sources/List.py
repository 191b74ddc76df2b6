from Components.MenuList import MenuList


class List(MenuList):
    pass
