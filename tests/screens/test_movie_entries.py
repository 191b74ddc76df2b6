"""How the movie plug-in hooks into the host, and the functions that it offers."""

import inspect
import os
import subprocess
import textwrap
from pathlib import Path

import pytest
from support import (HDD, MOVIES, USB, Movies, changed, cut_off, endless, gzip_bomb, huge_length, module, png, redirect, stalled,
                     switched_off, web_interface, write)

from simulator.web import Reply

FOLDER = "/usr/lib/enigma2/python/Plugins/Extensions/ZIZaZEK"
PICTURES = Path("/tmp/zidurir")


@pytest.mark.parametrize("key_file, version_file, key, version", [
    ("tmdb = abc\r\n", "1.2\r\nmore", "abc", "1.2\n"), ("", "2.5", "", "2.5\n"), (None, None, "", ""),
    ("", b"\xe9", "", "")])
def test_the_key_and_the_version_are_read_at_import(receiver, key_file, version_file, key, version):
    with changed(f"{FOLDER}/cfg.cfg", key_file), changed(f"{FOLDER}/version", version_file):
        plugin = module(f"{MOVIES}.plugin")
    assert (plugin.apiTMDB, plugin.version) == (key, version)


def test_by_default_the_key_travels_encrypted(receiver, monkeypatch):
    monkeypatch.delenv("ZEK_MOVIEDB_URL")
    assert module(f"{MOVIES}.plugin").reqTMDB.startswith("https://")


def test_the_descriptors(movies):
    plugin, places = movies.plugin, movies.plugin.PluginDescriptor
    movies.catalogue["Search with ZIZa-ZEK"] = "Traži"
    assert [(each.where, each.name, each.description, each.fnc) for each in plugin.Plugins(path="x")] == [
        (places.WHERE_SESSIONSTART, None, None, plugin.autostart),
        ([places.WHERE_EVENTINFO], "Traži...", "Traži", plugin.eventInfoMenu),
        ([places.WHERE_MOVIELIST], "Traži...", "Search for movie info with ZIZa-ZEK...", plugin.movieInfoMenu),
        (places.WHERE_MENU, "ZIZa-ZEK", "Most popular source for movie/TV content", plugin.menuPanel),
    ]
    assert plugin.eventInfoMenu.__code__.co_varnames == ("session", "eventName", "kwargs")
    assert (plugin.menuPanel("zekmenu"), plugin.menuPanel("ZEKmenu")) == ([("ZIZa-ZEK", plugin.main, "zizazek", 3)], [])


def test_the_entries_search_for_what_has_a_name(movies):
    plugin, session = movies.plugin, movies.receiver.session
    recording = plugin.eServiceReference("1:0:0:0:0:0:0:0:0:0:/a.ts:Night Ferry (2011)")

    def searched(entry, *arguments):
        plugin.tuplesubstrings.value = None
        entry(session, *arguments, unknown=1)
        movies.do()
        return plugin.tuplesubstrings.value

    assert searched(plugin.eventInfoMenu, "Salt Road") == "Salt Road"
    assert searched(plugin.eventInfoMenu) == "The Last Lighthouse "
    assert searched(plugin.movieInfoMenu, recording) == "Night Ferry "
    assert searched(plugin.movieInfoMenu, plugin.eServiceReference("1:0:0:0:0:0:0:0:0:0::")) is None
    session.nav.playing.events.clear()
    assert searched(plugin.eventInfoMenu) is None
    session.nav.playing = None
    assert searched(plugin.eventInfoMenu) is None
    plugin.main(session)
    assert movies.do("ok", "green").text == ""  # an empty programme list works too


@pytest.mark.parametrize("variant, wrapper, last, count", [
    ("plain", "", "serviceChangeCB", 5), ("PLI", "PLI", "parent", 6), ("ATV", "ATV", "bouquets", 9), ("VTi", "VTi", "togglePiP", 9)])
def test_tv_in_the_guide_searches_for_the_programme(start, variant, wrapper, last, count):
    receiver = start(guide=variant)
    movies, session = Movies(receiver, module(f"{MOVIES}.plugin")), receiver.session
    for _ in range(2):
        movies.plugin.autostart(session, reason=0)
    guide_class = movies.plugin.EPGSelection
    assert guide_class.__init__ is getattr(movies.plugin, f"EPGSelection{wrapper}__init__")

    guide = session.open(guide_class, None, **{last: 7})
    assert guide.arguments == (*[None] * (count - 1), 7)
    assert movies.do("tv") is guide  # it is empty

    session.open(guide_class, service=session.nav.playing)
    movies.press("down", "tv")
    assert movies.receiver.dialog.message == (1000, "Searching for ZIZa title", "Salt Road ... Wait...", "information")
    assert movies.do().zizaList == [("1.    Salt Road (2022)", "", "tt9000002", "")]
    movies.do("exit")
    assert movies.stack == [guide_class.__name__] * 2


@pytest.mark.parametrize("guide, given", [
    ("PLI", ("ref", "back", None, "parent")), ("ATV", ("ref", "back", None)),
    ("plain", ("ref", "back", None, "parent", "Event view")),
], ids=["five values", "keywords", "further keywords"])
def test_tv_in_the_event_view(start, guide, given):
    receiver = start(guide=guide)
    movies, session, view = Movies(receiver, module(f"{MOVIES}.plugin")), receiver.session, module("Screens.EventView")
    movies.plugin.autostart(session)
    assert session.open(view.EventViewSimple, None, None) is movies.do("tv")
    shown = session.open(view.EventViewSimple, session.nav.playing.events[2], "ref", "back", **{"parent": "parent"} if len(given) > 3 else {})
    assert shown.given == given and list(shown).count("youTubeAction") == 1
    assert movies.do("tv").zizaList[0][2] == "tt9000003"


WRAPPERS = {
    "EventViewBase__init__": "Event, Ref, callback=None, similarEPGCB=None",
    "EPGSelection__init__": "session, service, zapFunc=None, eventid=None, bouquetChangeCB=None, serviceChangeCB=None",
    "EPGSelectionPLI__init__": "session, service=None, zapFunc=None, eventid=None, bouquetChangeCB=None, serviceChangeCB=None, parent=None",
    "EPGSelectionATV__init__": "session, service=None, zapFunc=None, eventid=None, bouquetChangeCB=None, serviceChangeCB=None, "
                               "EPGtype=None, StartBouquet=None, StartRef=None, bouquets=None",
    "EPGSelectionVTi__init__": "session, service, zapFunc=None, eventid=None, bouquetChangeCB=None, serviceChangeCB=None, "
                               "isEPGBar=None, switchBouquet=None, EPGNumberZap=None, togglePiP=None",
}


def test_the_wrappers_look_like_the_functions_that_they_stand_for(movies):
    """Other plug-ins read a constructor's parameters to learn how to call it."""
    plugin, session = movies.plugin, movies.receiver.session
    for name, parameters in WRAPPERS.items():
        wrapper = getattr(plugin, name)
        assert str(inspect.signature(wrapper)) == f"(self, {parameters}, *args, **kwargs)"
        assert (wrapper.__code__.co_argcount, wrapper.__code__.co_varnames[-2:]) == (parameters.count(",") + 2, ("args", "kwargs"))
    plugin.autostart(session)
    guide = session.open(plugin.EPGSelection, None)
    assert str(inspect.signature(guide.__init__)) == f"({WRAPPERS[plugin.EPGSelection.__init__.__name__]}, *args, **kwargs)"
    assert inspect.signature(plugin.EventViewBase.__init__) == inspect.signature(plugin.EventViewBase__init__)
    view = session.open(module("Screens.EventView").EventViewSimple, None, None)
    assert vars(plugin.EventViewBase)["__init__"].__get__(view).__code__.co_argcount == 5


def test_a_new_import_keeps_the_hooks_of_the_first(receiver):
    script = textwrap.dedent(f"""
        import importlib, sys, simulator
        receiver = simulator.Receiver(guide="ATV")
        first = importlib.import_module("{MOVIES}.plugin")
        host = first.EPGSelection.__init__
        first.autostart(receiver.session)
        del sys.modules["{MOVIES}.plugin"]
        second = importlib.import_module("{MOVIES}.plugin")
        second.autostart(receiver.session, reason=0)
        assert second is not first and not hasattr(second, "newEPGSelection__init__")
        assert (first.newEPGSelection__init__, second.EPGSelection.__init__) == (host, first.EPGSelectionATV__init__)
        guide = receiver.session.open(second.EPGSelection, receiver.session.nav.playing)
        assert list(guide).count("youTubeAction") == 1
        receiver.press("down", "tv")
        print(type(receiver.screen).__name__)
    """)
    ended = subprocess.run(["python", "-c", script], capture_output=True, text=True, timeout=300)
    assert (ended.returncode, ended.stderr, ended.stdout.split()[-1:]) == (0, "", ["ZIDurirAutoStart"])


class Falsy:
    def __bool__(self):
        return False

    def getEventName(self):
        return "Salt Road"


@pytest.mark.parametrize("event", [None, 0, "", Falsy()], ids=["None", "0", "empty", "false"])
def test_tv_in_the_event_view_of_no_event(movies, event):
    movies.plugin.autostart(movies.receiver.session)
    view = movies.receiver.session.open(module("Screens.EventView").EventViewSimple, None, None)
    view.event = event
    assert movies.do("tv") is view


FUNCTIONS = [
    "obrisiTMP", "createTempdir", "findres", "listfor", "visak", "menuPanel", "Plugins", "main", "eventInfoMenu",
    "movieInfoMenu", "autostart", "searchReturn", "EventViewBase__init__", "EPGSelection__init__",
    "EPGSelectionVTi__init__", "EPGSelectionATV__init__", "EPGSelectionPLI__init__", "skini_slike", "fetch_url",
    "buildListWithImage", "find_between",
]


def test_the_functions_come_in_their_order_and_the_guide_is_kept_before_it_is_probed(movies):
    plugin = movies.plugin
    assert [name for name in vars(plugin) if name in FUNCTIONS] == FUNCTIONS

    class Unreadable(type):
        def __getattr__(cls, name):
            raise RuntimeError(name)

    class Guide(metaclass=Unreadable):
        def __init__(self, session, service):
            pass

    plugin.EPGSelection = Guide
    with pytest.raises(RuntimeError, match="setPiPService"):
        plugin.autostart(movies.receiver.session)
    assert plugin.newEPGSelection__init__ is Guide.__init__ and "searchReturn" not in vars(Guide)


def test_the_picture_folder_never_costs_another_file(movies):
    create, remove = movies.plugin.createTempdir, movies.plugin.obrisiTMP
    precious = write(HDD / "folder" / "precious")
    write(PICTURES / "deeper" / "a.jpg")
    (PICTURES / "link").symlink_to(precious.parent)
    create()
    remove()
    remove()
    assert precious.exists() and not PICTURES.exists()
    PICTURES.symlink_to(precious.parent)
    remove()
    assert precious.exists()
    write(PICTURES, "a file")
    create()
    remove()
    assert PICTURES.read_text() == "a file"


@pytest.mark.parametrize("leave", [
    lambda movies, _player: movies.press("exit"), lambda movies, _player: movies.press("stop"),
    lambda _movies, player: player.doEofInternal(False), lambda _movies, player: player.leavePlayerConfirmed(),
    lambda _movies, player: player.leavePlayerConfirmed(True),
], ids=["exit", "stop", "end of stream", "confirmed", "answered"])
def test_the_trailer_player_leaves_without_a_question(movies, leave):
    trailer = movies.plugin.eServiceReference(4097, 0, "http://127.0.0.1:8003/trailers/ferry.mp4")
    player = movies.receiver.session.open(movies.plugin.YouTubePlayer, trailer)
    assert movies.do("list") is player  # the movie list stays shut, and the trailer goes on
    leave(movies, player)
    assert (movies.do(), movies.stack) == (None, [])


def test_the_trailer_player_leaves_through_its_confirmation(movies):
    answers = []

    class Asking(movies.plugin.YouTubePlayer):
        def leavePlayerConfirmed(self, *answer):
            answers.append(answer)

    player = movies.receiver.session.open(Asking, movies.plugin.eServiceReference(4097, 0, "/a.mp4"))
    movies.press("exit")
    assert (answers, movies.do()) == ([()], player)


@pytest.mark.parametrize("function, arguments, result", [
    ("findres", ("<(.+?)>", "<a\nb><c>"), "a\nb"), ("findres", ("(a)(b)?", "a"), ("a", "")), ("findres", ("x", "a"), ""),
    ("findres", ("(", "a"), ""), ("listfor", (r"\d", "1a2"), ["1", "2"]), ("listfor", ("x", "a"), [""]),
    ("listfor", ("x", None), []), ("visak", (["a", "b"],), "a, b, "), ("find_between", ("a[b]c", "[", "]"), "b"),
    ("find_between", ("a[b[c", "[", "]"), "b"), ("find_between", ("a", "[", "]"), ""), ("find_between", ("a[b", "[", ""), ""),
    ("visak", (["\ud800", "\udce9"],), "\ud800, \udce9, "), ("find_between", ("[\udfff\ud800]", "[", "]"), "\udfff\ud800"),
    ("find_between", (b"[a]", b"[", b"]"), ""),
])
def test_the_text_functions(movies, function, arguments, result):
    assert getattr(movies.plugin, function)(*arguments) == result


def test_a_row_with_a_picture(movies):
    picture, *values = movies.plugin.buildListWithImage(str(write(HDD / "a.png", png(1, 1))), 1, par22="z")
    assert (picture.path, values) == (f"{HDD}/a.png", [1, *[""] * 20, "z"])
    os.mkfifo(HDD / "b.png")
    for missing in (None, str(HDD / "b.png")):
        assert movies.plugin.buildListWithImage(missing, 1)[0].path == f"{FOLDER}/skin/images/blank.png"


def test_pictures_are_downloaded_once(movies, console):
    root = os.environ["ZEK_IMAGE_URL"]
    movies.web.answers = {"/new": b"new", "/moved": redirect("/new"), "/missing": lambda to: endless(to, 404)}
    write(HDD / "cached")
    entries = [(f"{HDD}/{number}", f"{root}/moved") for number in range(12)]
    entries += [(f"{HDD}/cached", f"{root}/new"), (f"{HDD}/missing", f"{root}/missing")]
    movies.plugin.skini_slike(entries)
    assert sorted(console.text.splitlines()[1:]) == sorted(path for path, _url in entries)
    assert {path.name: path.read_text() for path in HDD.iterdir()} == {"cached": ""} | {str(n): "new" for n in range(12)}


def test_a_picture_address_never_leads_to_the_receiver_itself(movies):
    with pytest.raises(RuntimeError, match="^an address from a web answer that leads to the receiver itself is not fetched"):
        movies.plugin.skini_slike([(f"{HDD}/a", web_interface(movies.web))])
    assert os.listdir(HDD) == [] and not switched_off(movies.web)


@pytest.mark.parametrize("answer, disk, error", [
    (cut_off, USB, RuntimeError), (stalled, USB, RuntimeError), (endless, USB, OSError),
    (redirect("file:///etc/passwd"), USB, RuntimeError), (Reply(bytes((16 << 20) + 1)), HDD, RuntimeError),
    (huge_length, HDD, RuntimeError), (gzip_bomb, HDD, RuntimeError),
])
def test_a_broken_download_leaves_no_file(movies, answer, disk, error):
    movies.web.answers = {"/a": answer}
    with pytest.raises(error):
        movies.plugin.skini_slike([(f"{disk}/a", os.environ["ZEK_IMAGE_URL"] + "/a")])
    assert os.listdir(disk) == []
