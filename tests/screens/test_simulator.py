"""The simulator must be as unforgiving as a receiver, or the other tests prove little."""

import ast
import base64
import contextlib
import fcntl
import importlib
import os
import shutil
import struct
import subprocess
import termios
import threading
import time
from pathlib import Path
from xml.etree import ElementTree

import pytest
from support import HDD, MANAGER, MOVIES, FileManager, Movies, console_output, gif, jpeg_size, module, png, webp, write

from simulator import samples


def in_thread(step):
    thread = threading.Thread(target=step)
    thread.start()
    thread.join()


@pytest.mark.parametrize("run, text", [(in_thread, "fine"), (lambda step: step(), "\udce9")])
def test_a_fault_reaches_the_driver_even_if_it_is_swallowed(receiver, run, text):
    label = module("Components.Label").Label()

    def swallow():
        with contextlib.suppress(Exception):
            label.setText(text)

    run(swallow)
    with pytest.raises(receiver.loop.HostFault):
        receiver.wait(1)


class Escaped(Exception):
    pass


def escape():
    raise Escaped


def panel():
    return module("Screens.Panel").Panel


def a_screen(base=None, **members):
    """A screen class of the host's, made only now: the host is loaded anew for each test."""
    return type("Made", (base or panel(),), members)


def open_while_opening(session):
    def __init__(self, session):
        panel().__init__(self, session)
        session.open(a_screen())

    session.open(a_screen(__init__=__init__))


def hook_of_layout(session):
    def __init__(self, session):
        panel().__init__(self, session)
        self.onLayoutFinish.append(lambda: None)

    session.open(a_screen(__init__=__init__))


def skin_with_a_stranger(session):
    session.open(a_screen(module("Screens.Screen").Screen, skin='<screen><widget name="stranger"/></screen>'))


def open_while_closing(session):
    session.open(a_screen()).close()
    session.open(a_screen())


def bad_row_in_a_dialog(session):
    rows = module("Components.MenuList").MenuList(["fine", "\udce9"])
    session.instantiateDialog(a_screen(), "", rows).show()


def key_handler(session):
    keys = module("Components.ActionMap").ActionMap(["OkCancelActions"], {"ok": escape})
    keys.execBegin()


def timer(session):
    session.held = module("enigma").eTimer()
    session.held.callback.append(escape)
    session.held.start(5, True)


def close_hook(session):
    screen = session.open(a_screen())
    screen.onClose.append(escape)
    screen.close()


HOST_FAULT = "HostFault"
REFUSALS = {
    "a screen is no key of a set": (lambda session: {session.open(a_screen())}, TypeError),
    "a layout hook that is no bound method": (hook_of_layout, HOST_FAULT),
    "a skin that names a widget the screen lacks": (skin_with_a_stranger, HOST_FAULT),
    "a key map of an unknown context": (lambda session: module("Components.ActionMap").ActionMap(["Tv"], {}), HOST_FAULT),
    "timeout.connect where timers have only callbacks": (
        lambda session: module("enigma").eTimer().timeout.connect(escape), AttributeError),
    "a screen opened while another opens": (open_while_opening, HOST_FAULT),
    "a screen opened while the top one closes": (open_while_closing, HOST_FAULT),
    "a row of a dialog that is no valid text": (bad_row_in_a_dialog, HOST_FAULT),
    "an error that escapes a key handler": (key_handler, Escaped),
    "an error that escapes a timer": (timer, Escaped),
    "an error that escapes a close hook": (close_hook, Escaped),
}


@pytest.mark.parametrize("name", REFUSALS)
def test_the_host_refuses_what_a_receiver_refuses(receiver, name):
    """Each step runs as a module's code would, from the event loop, and OK is pressed after it."""
    step, error = REFUSALS[name]
    error = receiver.loop.HostFault if error == HOST_FAULT else error
    with pytest.raises(error):
        receiver.loop.call_soon(lambda: step(receiver.session))
        receiver.wait(20)
        receiver.press("ok")
    receiver.session.shown_dialogs.clear()  # a bad row would be drawn, and refused, again
    receiver.wait(20)  # and a fault that reached the driver is not raised twice


def test_a_key_goes_to_the_first_map_by_priority_that_binds_it(receiver):
    action_map, taken = module("Components.ActionMap").ActionMap, []
    maps = [  # name, contexts, the action that it binds, priority; in the order in which they begin
        ("later", ["OkCancelActions"], "ok", 0), ("not begun", ["OkCancelActions"], "ok", -9),
        ("disabled", ["OkCancelActions"], "ok", -8), ("cancel only", ["OkCancelActions"], "cancel", -2),
        ("wizard", ["WizardActions"], "ok", -1),
    ]
    for name, contexts, action, priority in maps:
        keys = action_map(contexts, {action: lambda name=name: taken.append(name)}, priority)
        if name != "not begun":
            keys.execBegin()
        keys.setEnabled(name != "disabled")
    receiver.press("ok", "exit")
    assert taken == ["wizard", "cancel only"]


def test_a_screen_closes_from_the_loop_and_only_when_it_is_on_top(receiver):
    panel = module("Screens.Panel").Panel
    lower, upper = receiver.session.open(panel), receiver.session.open(panel)
    label = lower["hint"]
    lower.close()
    receiver.wait(1)
    assert len(receiver.session.stack) == 2
    upper.close()
    assert receiver.screen is upper
    receiver.wait(1)
    assert (receiver.screen, lower, vars(lower), label.instance) == (None, {}, {}, None)


def test_a_screen_that_closes_as_it_is_made_goes_once_it_is_on_top(receiver):
    def __init__(self, session):
        panel().__init__(self, session)
        self.close("early")

    results = []
    receiver.session.openWithCallback(results.append, a_screen(__init__=__init__))
    assert results == [] and receiver.screen is not None
    receiver.wait(1)
    assert (results, receiver.screen) == (["early"], None)


def test_a_timer_that_nobody_holds_never_fires(receiver):
    fired = []
    timers = [module("enigma").eTimer() for _ in range(2)]
    for number in range(2):
        timers[number].callback.append(lambda number=number: fired.append(number))
        timers[number].start(10, True)
    del timers[0]
    receiver.wait(10)
    assert fired == [1]


def test_a_pane_lists_the_mounted_disks_and_keeps_its_row_when_read_again(receiver):
    file_list = module(f"{MANAGER}.FileList").FileList
    options = dict.fromkeys(["showDirectories", "showFiles", "matchingPattern", "useServiceRef", "inhibitDirs",
                             "inhibitMounts", "isTop", "enableWrapAround", "additionalExtensions"])
    (HDD.parent / "plain").mkdir()
    devices = [row.label for row in file_list(None, **options).list]
    assert devices == ["Internal flash", "Disk hdd", "Disk usb", "Add a new source..."]
    for name in ["m", "n/inner", "z"]:
        write(HDD / name)
    for chosen in ["m", f"{HDD}/n/"]:
        pane = file_list(f"{HDD}/", **options)
        pane.moveToIndex([row.name for row in pane.list].index(chosen))
        write(HDD / "a")
        write(HDD / "b" / "inner")
        pane.refresh()
        assert pane.getFilename() == chosen
        shutil.rmtree(HDD / "b")
        (HDD / "a").unlink()


def test_a_snapshot_holds_the_texts_and_the_pictures_of_the_screen(files):
    picture = HDD / "lighthouse & sea.jpg"
    shutil.copyfile(samples.PICTURES / "lighthouse-poster.jpg", picture)
    files.receiver.session.open(files.main.ZEKPreviewImageFile, str(picture))
    files.receiver.settle()
    drawing = ElementTree.fromstring(files.receiver.snapshot())
    texts = ["".join(element.itertext()) for element in drawing.iter("{http://www.w3.org/2000/svg}text")]
    pictures = [element.get("href") for element in drawing.iter("{http://www.w3.org/2000/svg}image")]
    assert picture.name in texts
    assert "data:image/jpeg;base64," + base64.b64encode(picture.read_bytes()).decode() in pictures


def test_the_settings_screen_changes_a_key_for_the_next_start(start):
    files = FileManager(start())
    files.open()
    files.choose("settings")
    files.press("down", "right", "exit", "exit")  # "Shorten long paths"
    assert files.receiver.screen is None
    assert FileManager(start()).settings.truncatePath.value is True


def test_the_properties_are_those_of_the_file_itself(receiver):
    write(HDD / "a", "12345").chmod(0o640)
    (HDD / "link").symlink_to("a")
    dialog = receiver.session.instantiateDialog(module(f"{MANAGER}.FileInfo").FileInfo)
    for name, lines in [("a", ["Size: 5 bytes", "Permissions: -rw-r-----"]), ("link", ["Permissions: lrwxrwxrwx"]),
                        ("gone", ["No such file or directory"])]:
        dialog.start(f"{HDD}/{name}", True, "")
        assert set(lines) <= set(dialog["body"].getText().splitlines())


def test_a_job_shows_how_far_it_is_until_a_moment_after_its_end(receiver, monkeypatch):
    ticker, go_on = module(f"{MANAGER}.ticker"), threading.Event()
    transfer = ticker.Job.transfer
    monkeypatch.setattr(ticker.Job, "transfer", lambda *arguments: go_on.wait() and transfer(*arguments))
    write(HDD / "a", "12345")
    (HDD / "b").mkdir()
    dialog = receiver.session.instantiateDialog(ticker.ZEKWorkingTicker)
    dialog.start(f"{HDD}/", f"{HDD}/b/", "a", "copy", "right.png")
    receiver.wait(500)
    shown = [(receiver.dialog, dialog["progress"].getText(), ticker.isWorking)]
    go_on.set()
    receiver.wait_until(lambda: not ticker.isWorking)
    receiver.wait(100)
    shown.append((receiver.dialog, dialog["progress"].getText(), ticker.isWorking))
    receiver.wait(1000)
    assert shown + [receiver.dialog] == [(dialog, "Copy a: 0 bytes", True), (dialog, "Copy a: done", False), None]
    assert (HDD / "b" / "a").read_text() == "12345"


def bind(contexts, names, prio=0, results=None):
    """A begun key map whose actions note their own names; `results` gives some of them a result."""
    taken, results = [], results or {}

    def handler(name):
        return lambda: taken.append(name) or results.get(name)

    keys = module("Components.ActionMap").ActionMap(contexts, {name: handler(name) for name in names}, prio)
    keys.execBegin()
    return taken


KEY_EVENTS = [  # contexts, actions, what the driver does, the actions taken on image 1 and on image 2
    (["SetupActions", "ColorActions"], ["cancel", "red", "redlong"], ("press", "red"), ["cancel"], ["cancel"]),
    (["ColorActions"], ["red", "redlong"], ("hold", "red"), ["red"], ["redlong"]),
    (["EPGSelectActions", "KeyboardInputActions"], ["nextBouquet", "pageUp"], ("hold", "channelup"),
     ["nextBouquet"] + ["pageUp"] * 4, ["pageUp"] * 5),
    (["DirectionActions"], ["left", "leftRepeated", "leftUp"], ("hold", "left", 900),
     ["left", "leftRepeated", "leftRepeated", "leftUp"], ["left"] * 3),
    # after the long event, no release fires on either image
    (["DirectionActions"], ["left", "leftRepeated", "leftUp"], ("hold", "left"), ["left"] + ["leftRepeated"] * 4,
     ["left"] * 5),
    (["MediaPlayerActions"], ["stop", "shift_stop"], ("hold", "stop"), ["shift_stop"], ["shift_stop"]),
    (["OkCancelActions", "SetupActions"], ["cancel"], ("press", "exit"), ["cancel"], ["cancel", "cancel"]),
    (["WizardActions", "SetupActions"], ["info"], ("press", "info"), [], ["info"]),
]


@pytest.mark.parametrize("contexts, names, driven, on_first, on_second", KEY_EVENTS)
@pytest.mark.parametrize("image", [1, 2])
def test_a_key_comes_as_events_that_fire_what_each_image_maps(start, contexts, names, driven, on_first, on_second,
                                                              image):
    """A hold of 1100 ms: make, repeats at 700, 800 and 900 ms, long and a repeat at 1000 ms, break."""
    receiver = start(image=image)
    taken = bind(contexts, names)
    getattr(receiver, driven[0])(*driven[1:])
    assert taken == (on_first if image == 1 else on_second)


def test_a_held_key_repeats_after_700_ms_then_every_100_and_is_long_just_before_its_fourth_repeat(receiver,
                                                                                                 monkeypatch):
    events, dispatch = [], receiver._keymap.dispatch
    monkeypatch.setattr(receiver._keymap, "dispatch",
                        lambda key, event: events.append((receiver.loop.now, event)) or dispatch(key, event))
    start = receiver.loop.now
    receiver.hold("ok", 1150)
    assert [(at - start, event) for at, event in events] == [
        (0, "m"), (700, "r"), (800, "r"), (900, "r"), (1000, "l"), (1000, "r"), (1100, "r"), (1150, "b")]


@pytest.mark.parametrize("result, ends", [
    (None, True), (1, True), (True, True), (7, True), (0, False), (False, False),
    ("yes", False), ([1], False), (1.0, False), ("a screen", False),
])
def test_only_a_true_whole_number_of_a_handler_ends_the_key_event(receiver, result, ends):
    if result == "a screen":
        result = receiver.session.open(panel(), body="not empty")
        result.execEnd()
    first = bind(["OkCancelActions"], ["ok"], prio=-1, results={"ok": result})
    second = bind(["OkCancelActions"], ["ok"])
    receiver.press("ok")
    assert (first, second) == (["ok"], [] if ends else ["ok"])


def test_action_gives_the_handlers_own_result(receiver):
    assert module("Components.ActionMap").ActionMap(["OkCancelActions"], {"ok": lambda: 7}).action(
        "OkCancelActions", "ok") == 7


def test_a_screen_that_a_key_opens_or_uncovers_sees_none_of_its_later_events(receiver):
    """As on a receiver: a map bound after the key went down takes its repeats and its release as nothing."""
    taken = []

    def note(what):
        return lambda: taken.append(what)

    upper = a_screen(__init__=lambda self, session: panel().__init__(self, session, left=note("upper"), OK=note("upper")))
    lower = receiver.session.open(panel(), left=lambda: receiver.session.open(upper), OK=note("lower"))
    receiver.hold("left", 900)
    assert receiver.screen is not lower and taken == []
    receiver.press("ok")  # the upper one closes on make, and the lower one has its turn before the release
    assert receiver.screen is lower and taken == []


def test_each_binding_sees_only_the_last_key_that_went_down_while_it_was_bound(receiver):
    """InputActions fires left and right on make and repeat, on both images."""
    first = bind(["InputActions"], ["left", "right"], results={"left": 0, "right": 0})
    again = []
    keys = module("Components.ActionMap").ActionMap(
        ["InputActions"], {name: lambda name=name: again.append(name) for name in ("left", "right")})
    keys.execBegin()
    receiver.key("left", "m")
    keys.execEnd()  # a screen that loses its turn and gets it back
    keys.execBegin()
    receiver.key("left", "r")
    receiver.key("right", "m")  # a second key goes down: the first one's later events reach no map
    receiver.key("left", "r")
    receiver.key("right", "r")
    assert (first, again) == (["left", "left", "right", "right"], ["left", "right", "right"])


def test_a_list_takes_the_list_keys_itself_while_it_is_shown(receiver):
    """Before the screen's own maps of priority 0; a map that lists ListboxActions never gets them."""
    rows = module("Components.MenuList").MenuList([str(number) for number in range(30)])
    screen = receiver.session.open(panel(), body=rows)
    listing = bind(["ListboxActions"], ["moveDown", "pageDown"], prio=-5)
    direction = bind(["DirectionActions"], ["down"])
    receiver.press("down", "down")
    moved = rows.getSelectedIndex()
    rows.instance.hide()
    receiver.press("down")
    assert (moved, rows.getSelectedIndex(), listing, direction) == (2, 2, [], ["down"])
    assert screen is receiver.screen


@pytest.mark.parametrize("image", [1, 2])
def test_a_screen_constructor_that_raises_fails_the_test_and_may_leave_the_session_stuck(start, image):
    receiver = start(image=image)
    lower = receiver.session.open(panel())
    with pytest.raises(Escaped):
        receiver.session.open(a_screen(__init__=lambda self, session: escape()))
    receiver.loop.faults.clear()  # it escaped to the test here; a module that swallowed it would fail the test
    if image == 1:
        assert not lower.execing
        with pytest.raises(RuntimeError, match="modal open are allowed only from a screen which is modal!"):
            receiver.session.open(panel())
    else:
        assert lower.execing and receiver.session.open(panel()) is receiver.screen


def test_a_swallowed_constructor_error_still_fails(receiver):
    def open_swallowing():
        with contextlib.suppress(Escaped):
            receiver.session.open(a_screen(__init__=lambda self, session: escape()))

    with pytest.raises(Escaped):
        receiver.loop.call_soon(open_swallowing)
        receiver.wait(1)


def test_a_label_keeps_what_it_is_given_and_shows_none_as_a_word(receiver):
    screen = receiver.session.open(panel())
    screen["hint"].setText(None)
    assert (screen["hint"].getText(), receiver.text().count("None")) == (None, 1)


def refused_calls(session):
    enigma = module("enigma")
    return {
        "a label": lambda text: module("Components.Label").Label(text),
        "a title": lambda text: module("Screens.Panel").Panel(None).setTitle(text),
        "a service": lambda text: enigma.eServiceReference(f"4097:0:0:0:0:0:0:0:0:0:{text}:"),
        "a service's path": lambda text: enigma.eServiceReference(4097, 0, text),
        "the console": lambda text: session.open(module("Screens.Console").Console, cmdlist=[f"ls {text}"]),
        "the picture decoder": lambda text: enigma.ePicLoad().startDecode(text),
        "loadPNG": enigma.loadPNG,
        "loadJPG": enigma.loadJPG,
        "LoadPixmap": module("Tools.LoadPixmap").LoadPixmap,
    }


def test_every_call_that_ends_in_native_code_refuses_a_text_that_is_not_utf_8(receiver):
    for name, call in refused_calls(receiver.session).items():
        with pytest.raises(TypeError, match="does not encode as UTF-8"):
            call("/media/hdd/\udce9.png")
        with pytest.raises(TypeError):
            receiver.wait(1)  # and a module that swallows it fails the test all the same


NAMES = ["a.png", "a.jpg", "a.svg", "IMG_0001.JPG", "a.jpeg", "b.PNG", "a.gif", "a.webp", "a"]


@pytest.mark.parametrize("image, loads", [(1, {"a.png", "a.jpg", "a.svg"}), (2, {"a.png", "a.jpg", "a.svg", "a.gif", "a.webp"})])
def test_load_pixmap_goes_by_the_name(start, image, loads):
    start(image=image)
    load_pixmap = module("Tools.LoadPixmap").LoadPixmap
    poster = (samples.PICTURES / "lighthouse-poster.jpg").read_bytes()
    for name in NAMES:
        content = poster if name.lower().endswith(("jpg", "jpeg")) else png(2, 2)
        content = b"<svg/>" if name.endswith("svg") else gif(2, 2) if name.endswith("gif") else content
        content = webp(2, 2) if name.endswith("webp") else content
        path = write(HDD / name, content)
        if name in loads:
            assert load_pixmap(str(path), cached=True).content == content
            spoiled = [b"not a picture"] + [content[:33]] * (not name.endswith("svg"))  # unknown, or cut short
            assert [load_pixmap(str(write(HDD / "x" / name, each))) for each in spoiled] == [None] * len(spoiled)
        else:
            with pytest.raises(Exception, match="^Neither .png nor .jpg nor .svg, please fix file extension$"):
                load_pixmap(str(path))
    with pytest.raises(TypeError) if image == 1 else contextlib.nullcontext():
        assert load_pixmap(str(HDD / "a.jpeg"), autoDetect=True).kind == "jpeg"


@pytest.mark.parametrize("look, size, decoded, covered, drawn", [
    ({}, (444, 632), False, (444, 632), (444, 632)),  # a loaded picture keeps its own size
    ({}, (900, 100), False, (557, 100), (900, 100)),  # and is cut at the widget's edge
    ({"scale": "1"}, (444, 632), False, (557, 832), None),  # unless the skin scales it
    ({}, (444, 632), True, (557, 832), None),  # a decoded one was made for its widget
])
def test_a_picture_is_drawn_as_a_receiver_draws_it(receiver, look, size, decoded, covered, drawn):
    enigma, scene = module("enigma"), importlib.import_module("simulator.scene")
    widget = enigma.eWidget({"position": "60,130", "size": "557,832", **look})
    picture = enigma.Picture.load(str(write(HDD / "face.png", png(*size))))
    picture.size = (557, 832) if decoded else None
    widget.setPixmap(picture)
    (shape,) = [each for each in scene._shapes(widget, scene.Box(0, 0, 0, 0)) if isinstance(each, scene.Image)]
    assert (shape.box, shape.drawn) == (scene.Box(60, 130, *covered), drawn)
    poster = enigma.Picture.load(str(samples.PICTURES / "lighthouse-poster.jpg"))
    assert poster.dimensions() == (600, 900)


def test_a_setting_is_kept_in_memory_until_the_settings_are_written(start):
    start()
    config = module("Components.config")
    config.config.plugins.kept = config.ConfigText("")
    setting = config.config.plugins.kept
    setting.value = "čaj"
    setting.save()
    settings = Path("/etc/enigma2/settings")
    assert not settings.exists()
    config.configfile.save()
    written = settings.read_bytes()
    assert "čaj".encode() in written
    setting.value = "\udce9"
    setting.save()
    with pytest.raises(UnicodeEncodeError):
        config.configfile.save()
    assert settings.read_bytes() == written
    setting.value = "tea"
    setting.save()
    start()  # after a clean shutdown of the last one
    config = module("Components.config")
    config.config.plugins.kept = config.ConfigText("")
    assert config.config.plugins.kept.value == "tea"


def test_no_image_module_unless_a_test_installs_one(receiver, request):
    with pytest.raises(ModuleNotFoundError):
        module("boxbranding")
    assert request.getfixturevalue("boxbranding").getImageVersion() == module("boxbranding").getImageVersion()


@pytest.mark.parametrize("image", [1, 2])
def test_red_and_ch_plus_act_as_the_readme_tells(start, image):
    """RED gives SetupActions' cancel, which closes the file manager and the movie screens. Held, CH+
    in the file manager gives EPGSelectActions' nextBouquet once on the first image, whose repeats the
    file manager forgoes as they would come as KeyboardInputActions' pageUp, and pageUp every time on
    the second."""
    receiver = start(image=image)
    for number in range(60):
        write(HDD / f"{number:02}")
    files = FileManager(receiver)
    screen = files.open("30")
    pane, before = screen.ACTIVE_LIST, screen.ACTIVE_LIST.index
    receiver.hold("channelup", 900)  # make, and repeats at 700 and 800 ms
    pages = {1: +1, 2: -3}[image]
    assert pane.index == before + pages * pane.page_size()
    files.press("red")
    receiver.wait(1)
    assert receiver.screen is None
    movies = Movies(receiver, module(f"{MOVIES}.plugin"))
    for opened in (lambda: movies.search("lighthouse"), lambda: movies.open_title("tt9000003")):
        assert opened() is not None
        movies.do("red")
        assert movies.stack == []


def crossing_calls():
    enigma = module("enigma")
    return {
        "a service": enigma.eServiceReference,
        "a service's path": lambda value: enigma.eServiceReference(4097, 0, value),
        "loadPNG": enigma.loadPNG,
        "loadJPG": enigma.loadJPG,
        "the picture decoder": lambda value: enigma.ePicLoad().startDecode(value),
    }


@pytest.mark.parametrize("name, value, error", [  # None where C++ takes a C string is a null pointer: a crash
    ("loadPNG", None, HOST_FAULT), ("the picture decoder", None, HOST_FAULT),
    ("the picture decoder", b"/media/hdd/a.png", TypeError),
    ("a service", None, ValueError), ("a service", b"4097:0:0:0:0:0:0:0:0:0:/a.ts:", TypeError),
    ("a service", 4097, TypeError), ("a service's path", None, ValueError), ("a service's path", b"/a.ts", TypeError),
    ("loadPNG", b"/media/hdd/a.png", TypeError), ("loadJPG", b"/media/hdd/a.jpg", TypeError),
])
def test_a_value_that_native_code_cannot_take_is_refused_as_it_refuses_it(receiver, name, value, error):
    error = receiver.loop.HostFault if error == HOST_FAULT else error
    with pytest.raises(error):
        crossing_calls()[name](value)
    with pytest.raises(error):
        receiver.wait(1)  # and a module that swallows it fails the test all the same


@pytest.mark.parametrize("text, parsed", [
    ("4097:0:1:0:0:0:0:0:0:0:/media/hdd/a%3ab%25.ts:Night Ferry", (4097, 0, "/media/hdd/a:b%.ts", "Night Ferry")),
    ("", (-1, 0, "", "")), ("anything at all", (-1, 0, "", "")), ("1:x", (1, 0, "", "")),
])
def test_a_service_reference_parses_any_text(receiver, text, parsed):
    reference = module("enigma").eServiceReference(text)
    assert (reference.type, reference.flags, reference.getPath(), reference.getName()) == parsed


def decoded(receiver, content, name="a.txt", parameters=(300, 200, 1, 1, True, 1, "#00000000")):
    """What startDecode gives for a file of this content, and the call backs that follow."""
    decoder, calls = module("enigma").ePicLoad(), []
    decoder.PictureData.get().append(lambda *arguments: calls.append(arguments))
    decoder.setPara(parameters)
    path = str(HDD / name) if content is None else str(write(HDD / name, content))
    started = decoder.startDecode(path)
    receiver.wait(50)
    return started, calls, decoder


GIF_OF_11_BYTES = b"GIF89a\x02\x00\x02\x00\x00"
WEBP = b"RIFF\x00\x00\x00\x00WEBPVP8 "


@pytest.mark.parametrize("content, parameters, on_first, on_second", [
    (None, None, 1, 1),  # no such file
    (b"GIF89a\x02\x00\x02", None, 1, 1),  # nine bytes
    (GIF_OF_11_BYTES, None, 0, 1),
    (WEBP, None, 1, 0),
    (b"%PDF-1.7 not a picture", None, 1, 1),
    (png(2, 2), (300, 200, 1, 1, True, 1), 1, 1),  # fewer than seven parameters are ignored: no size
])
@pytest.mark.parametrize("image", [1, 2])
def test_the_picture_decoder_refuses_what_it_cannot_open_or_does_not_know_and_then_never_calls_back(
        start, content, parameters, on_first, on_second, image):
    receiver = start(image=image)
    options = {} if parameters is None else {"parameters": parameters}
    started, calls, _ = decoded(receiver, content, **options)
    refused = on_first if image == 1 else on_second
    assert (started, bool(calls)) == (refused, not refused)


POSTER = (samples.PICTURES / "lighthouse-poster.jpg").read_bytes()


@pytest.mark.parametrize("content, size", [
    (png(40, 30) + bytes(3000), (40, 30)),  # what follows the end is not read
    (POSTER, jpeg_size(POSTER)),
    (gif(3, 2), (3, 2)),
    (webp(5, 4), (5, 4)),  # the second image's kind
    (png(40, 30)[:33], None),  # cut after its header
    (png(40, 30)[:-12], None),  # no end
    (POSTER[:POSTER.index(b"\xff\xda")], None),  # the tables, and no scan
    (gif(3, 2)[:-3], None),
    (GIF_OF_11_BYTES + b"\x00", None),
    (webp(5, 4)[:-1], None),
])
@pytest.mark.parametrize("image", [1, 2])
def test_the_picture_decoder_calls_back_with_the_files_size_even_when_no_picture_comes_out(
        start, content, size, image):
    """By the content, whatever the name; the picture is handed over once."""
    receiver = start(image=image)
    if content[:4] == b"RIFF" and image == 1:
        assert decoded(receiver, content)[0] == 1  # a kind that the first image does not know
        return
    started, calls, decoder = decoded(receiver, content, name="a.jpg")
    picture = decoder.getData()
    assert (started, calls) == (0, [(f"{HDD}/a.jpg\n{len(content) // 1024} kB\n",)])
    assert (picture and (picture.content, picture.dimensions(), picture.size)) == (
        size and (content, size, (300, 200)))
    assert decoder.getData() is None


def test_after_a_call_back_the_decoder_takes_no_picture_until_its_last_one_was_taken(receiver):
    for content in (png(4, 4), png(4, 4)[:33]):  # whether or not a picture came out
        started, calls, decoder = decoded(receiver, content, name="a.png")
        assert (started, decoder.startDecode(str(HDD / "a.png"))) == (0, 1)
        receiver.wait(50)
        decoder.getData()
        assert (len(calls), decoder.startDecode(str(HDD / "a.png"))) == (1, 0)
        receiver.wait(50)
        assert len(calls) == 2


def test_the_decoders_parameters_and_sizes_are_taken_as_the_hosts(receiver):
    decoder, calls = module("enigma").ePicLoad(), []
    signal = decoder.PictureData
    assert (hasattr(signal, "append"), type(signal.get())) == (False, list)
    signal.get().append(calls.append)
    for refused in ((300, 200, 1, 1, True, 1), None, 7, iter(range(7))):
        assert decoder.setPara(refused) == 0
    assert decoder.startDecode(str(write(HDD / "a.png", png(4, 4)))) == 1  # no size yet
    assert decoder.setPara([300, 200, 1, 1, True, 1, "#00000000"]) == 1
    for size, asynchronous, wait in [((), (), 10), ((64, 48), (), 10), ((64, 48), (False,), 0)]:
        assert decoder.startDecode(str(HDD / "a.png"), *size, *asynchronous) == 0
        receiver.wait(wait)
        assert (len(calls), decoder.getData().size) == (1, size or (300, 200))
        calls.clear()
    with pytest.raises(TypeError):
        decoder.startDecode(str(HDD / "a.png"), "64", "48")


def test_a_second_decode_while_one_runs_is_refused_and_cancels_the_first(receiver):
    decoder, calls = module("enigma").ePicLoad(), []
    decoder.PictureData.get().append(calls.append)
    decoder.setPara((300, 200, 1, 1, True, 1, "#00000000"))
    results = [decoder.startDecode(str(write(HDD / name, png(4, 4)))) for name in ("a.png", "b.png")]
    receiver.wait(50)
    assert (results, calls, decoder.getData()) == ([0, 1], [], None)
    assert decoder.startDecode(str(HDD / "b.png")) == 0  # the next one, once nothing runs


def test_a_decoder_that_nobody_holds_any_more_never_calls_back(receiver):
    calls = []
    decoder = module("enigma").ePicLoad()
    decoder.PictureData.get().append(calls.append)
    decoder.setPara((300, 200, 1, 1, True, 1, "#00000000"))
    decoder.startDecode(str(write(HDD / "a.png", png(4, 4))))
    del decoder
    receiver.wait(50)
    assert calls == []


def test_a_fifo_opened_on_the_event_loop_is_a_fault_rather_than_a_receiver_that_hangs(receiver):
    """A receiver's host opens these on its loop, where a FIFO that nothing writes blocks for ever."""
    enigma = module("enigma")
    decoder = enigma.ePicLoad()
    decoder.setPara((300, 200, 1, 1, True, 1, "#00000000"))
    os.mkfifo(HDD / "pipe.png")
    for name, call in {"the picture decoder": decoder.startDecode, "loadPNG": enigma.loadPNG,
                       "LoadPixmap": module("Tools.LoadPixmap").LoadPixmap}.items():
        with pytest.raises(module("mainloop").HostFault, match="FIFO"):
            call(str(HDD / "pipe.png"))
        with pytest.raises(module("mainloop").HostFault):
            receiver.wait(1)


def test_a_timer_has_a_plain_list_of_callbacks_and_takes_its_values_by_position(receiver):
    timer, fired = module("enigma").eTimer(), []
    timer.timeout.get().append(lambda: fired.append("timeout"))
    timer.callback += ["not callable", lambda: fired.append("callback")]
    for start in (lambda: timer.start(10, single_shot=True), lambda: timer.start(milliseconds=10),
                  lambda: timer.start(10, "yes")):
        with pytest.raises(TypeError):
            start()
    timer.start(10, 1)
    receiver.wait(30)
    assert (fired, timer.timeout is timer, type(timer.callback)) == (["timeout", "callback"], True, list)


def test_a_list_shows_the_very_list_it_is_given_and_nothing_for_anything_else(receiver):
    menu_list = module("Components.MenuList").MenuList
    rows = ["a", "b"]
    shown = menu_list(rows)
    rows.append("c")
    assert (shown.list, menu_list(("a", "b")).list) == (["a", "b", "c"], [])
    shown.setList(("x", "y"))
    assert (shown.list, shown.getCurrentSelection()) == ([], None)


@pytest.mark.parametrize("image, commands, close_on_success, shown", [
    (1, ["echo $((6 * 7))", "printf b"], False,
     "Execution progress:\n\n42\nbExecution finished!!\nPress OK or Exit to abort!"),
    (1, ["echo a"], True, "Execution progress:\n\na\nExecution finished!!"),
    (2, ["echo $((6 * 7))", "printf b"], False,
     ">>> Running command 1: 'echo $((6 * 7))'.\n42\n>>> Running command 2: 'printf b'.\nb\n>>> Commands finished.\n"),
    (2, [["/bin/echo", "$((6 * 7))"]], True,  # a list, without a shell
     ">>> Running command 1: '/bin/echo $((6 * 7))'.\n$((6 * 7))\n>>> Command finished.\n"),
])
def test_the_console_shows_its_commands_output_between_lines_of_its_own(start, image, commands, close_on_success,
                                                                          shown):
    receiver = start(image=image)
    texts = []
    screen = receiver.session.open(module("Screens.Console").Console, "Console", commands,
                                   finishedCallback=lambda: texts.append(screen["body"].getText()),
                                   closeOnSuccess=close_on_success)
    receiver.settle()
    assert (texts, receiver.screen is screen) == ([shown], not close_on_success)


@pytest.mark.parametrize("image, commands, error", [
    (1, [["/bin/echo", "a"]], TypeError), (1, ("echo a",), HOST_FAULT), (1, [], HOST_FAULT), (2, [], HOST_FAULT),
    (2, ("echo a",), None),
])
def test_the_console_starts_as_it_is_laid_out_and_refuses_what_the_image_refuses(start, image, commands, error):
    receiver = start(image=image)
    console = module("Screens.Console").Console
    console(None, cmdlist=["echo ran > /tmp/ran"])  # made, never laid out
    receiver.wait(100)
    assert not Path("/tmp/ran").exists()
    error = receiver.loop.HostFault if error == HOST_FAULT else error
    with pytest.raises(error) if error else contextlib.nullcontext():
        screen = receiver.session.open(console, cmdlist=commands)
        receiver.settle()
        assert console_output(screen) == "a\n"
    receiver.loop.faults.clear()


def container():
    """The console's container, and what it has handed over: chunks of output, and exit statuses."""
    made = module("enigma").eConsoleAppContainer()
    chunks, statuses = [], []
    made.dataAvail.append(chunks.append)
    made.appClosed.append(statuses.append)
    return made, chunks, statuses


SIGNAL_BITS = {"PIPE": 1 << 12, "XFSZ": 1 << 24, "INT": 1 << 1, "QUIT": 1 << 2}


@pytest.mark.parametrize("image, ignored, locale", [
    (1, ["PIPE", "XFSZ"], "LC_ALL=en_GB.utf8"), (2, ["PIPE", "XFSZ", "INT", "QUIT"], "LC_CTYPE=en_US.UTF-8")])
def test_what_a_command_of_the_console_meets(start, image, ignored, locale):
    receiver = start(image=image)
    facts = {
        "input": "[ -p /dev/stdin ] && echo pipe",
        "streams": "readlink /proc/$$/fd/1 /proc/$$/fd/2 | sort -u | grep -c '^pipe:'",  # two pipes
        "folder": "pwd",
        "session": 'set -- $(cat /proc/$$/stat); [ "$6" = $$ ] && echo own',
        "ignored": "grep SigIgn /proc/self/status",  # as grep itself inherited them
        "environment": "env | grep -v ^PATH= | sort | paste -sd,",  # PWD is the shell's own
        "characters": "locale charmap",
        "descriptors": "for n in 89 90 91; do [ -e /proc/$$/fd/$n ] && echo $n; done; true",  # 3 to 89 are closed
    }
    ours = [os.open("/dev/null", os.O_RDONLY) for _ in range(3)]
    for number, inheritable in [(89, True), (90, True), (91, False)]:
        os.dup2(ours[0], number, inheritable=inheritable)
        ours.append(number)
    try:
        for fact, command in facts.items():
            made, chunks, statuses = container()
            assert made.execute(command) == 0
            receiver.settle()
            facts[fact] = b"".join(chunks).decode().split()[-1]
            assert statuses == [0], fact
    finally:
        for each in ours:
            os.close(each)
    facts["ignored"] = sorted(name for name, bit in SIGNAL_BITS.items() if int(facts["ignored"], 16) & bit)
    assert facts == {"input": "pipe", "streams": "2", "folder": "/home/root", "session": "own",
                     "ignored": sorted(ignored), "environment": f"HOME=/home/root,{locale},PWD=/home/root",
                     "characters": "UTF-8", "descriptors": "90"}


def test_the_console_container_takes_texts_or_a_program_with_its_arguments(receiver):
    made, chunks, statuses = container()
    for wrong in [(), (["ls"],), ("/bin/ls", b"ls"), (None,)]:
        with pytest.raises(TypeError, match="^cmd is not a string!$"):
            made.execute(*wrong)
    with pytest.raises(TypeError, match="does not encode as UTF-8"):
        made.execute("ls \udce9")
    receiver.loop.faults.clear()
    with pytest.raises(SystemError):
        made.execute("/bin/echo", "echo", "cut", "\udce9", "here")  # it starts with the arguments before it
    receiver.loop.faults.clear()
    assert made.execute("echo another") == -1  # while one runs
    receiver.settle()
    assert (chunks, statuses, made.execute("printf '%s|' \"$0\" ok"), made.running()) == ([b"cut\n"], [0], 0, True)
    receiver.settle()
    assert chunks[1:] == [b"/bin/sh|ok|"]


def test_the_console_container_hands_over_both_streams_in_chunks_and_the_status(receiver):
    made, chunks, statuses = container()
    for command in [("echo out; echo err >&2; exit 3",), ("head -c 5000 /dev/zero",), ("kill -9 $$",),
                    ("/nonexistent/program", "program")]:
        made.execute(*command)
        receiver.settle()
    sizes = [len(each) for each in chunks[2:]]
    assert (sorted(chunks[:2]), max(sizes), sum(sizes), statuses) == (
        [b"err\n", b"out\n"], 2047, 5000, [3, 0, 0, 0])  # a death by a signal, or no program to run, is no failure


def test_each_wake_of_the_loop_takes_one_chunk_of_output_then_all_the_errors_and_a_full_pipe_holds_a_command(
        receiver):
    made, chunks, statuses = container()
    made.execute("head -c 5000 /dev/zero; head -c 5000 /dev/zero | tr '\\0' e >&2; head -c 70000 /dev/zero;"
                 "touch /tmp/through")
    output = made._command.child.stdout  # the loop stands still until the pipe is full
    for _ in range(1000):
        if struct.unpack("i", fcntl.ioctl(output, termios.FIONREAD, b"\0" * 4))[0] == 65536:
            break
        time.sleep(0.01)
    time.sleep(0.1)
    through = Path("/tmp/through").exists()
    receiver.wait(3)
    taken = [(each[:1], len(each)) for each in chunks]
    receiver.settle()  # it waits until the command's output has been taken
    assert (through, Path("/tmp/through").exists(), statuses, sum(map(len, chunks))) == (False, True, [0], 80000)
    assert taken == [(b"\0", 2047), (b"e", 2047), (b"e", 2047), (b"e", 906), (b"\0", 2047), (b"\0", 2047)]


def test_a_killed_command_is_gone_with_its_process_group_and_never_reports(receiver):
    made, chunks, statuses = container()
    made.execute("sleep 300 & echo $!; wait")
    receiver.wait_until(lambda: chunks)
    pid = int(chunks[0])
    made.kill()
    receiver.wait_until(lambda: not Path(f"/proc/{pid}").exists())
    receiver.settle()
    assert (statuses, made.running(), made.execute("true")) == ([], False, 0)


def console_screen(receiver, command, **options):
    closed = []
    screen = receiver.session.openWithCallback(lambda *result: closed.append(result), module("Screens.Console").Console,
                                               "Console", [command], **options)
    return screen, closed


@pytest.mark.parametrize("image, cancels, inert", [(1, ["red"], ["ok", "exit"]), (2, ["ok", "exit", "red"], [])])
def test_the_console_waits_for_an_answer_until_it_is_cancelled(start, image, cancels, inert):
    receiver = start(image=image)
    finished = []
    screen, closed = console_screen(receiver, "printf 'Carry on? '; read answer; echo \"answer: $answer\"",
                                    finishedCallback=lambda: finished.append(True))
    receiver.wait_until(lambda: console_output(screen) == "Carry on? ")  # a question without a line end
    receiver.wait(500)
    for key in inert:
        receiver.press(key)
        assert receiver.screen is screen
    for key in cancels:
        receiver.press(key)
        assert (receiver.screen.text, receiver.screen["body"].getCurrent()) == ("Cancel execution?", ("No", False))
        receiver.press("ok")
        assert receiver.screen is screen
    assert console_output(screen) == "Carry on? "  # no answer, and no end of input either
    receiver.press(cancels[0], "up", "ok")
    receiver.settle()
    assert (receiver.screen, closed, finished, screen) == (None, [()], [], {})


@pytest.mark.parametrize("image, asks", [(1, "red"), (2, "ok"), (2, "hold exit")])
def test_a_question_to_cancel_that_is_open_as_the_command_ends_goes_without_an_answer(start, image, asks):
    receiver = start(image=image)
    finished = []
    screen, closed = console_screen(receiver, "sleep 1", finishedCallback=lambda: finished.append(True))
    receiver.hold("exit") if asks == "hold exit" else receiver.press(asks)
    assert receiver.screen.text == "Cancel execution?"
    receiver.settle()
    assert (receiver.screen, finished, closed) == (screen, [True], [])


@pytest.mark.parametrize("image, key, result", [
    (1, "ok", ()), (1, "exit", ()), (1, "red", ()), (1, "hold exit", ()),
    (2, "ok", ()), (2, "exit", ()), (2, "red", ()), (2, "hold exit", (True,)),  # True: close all menus
])
def test_the_console_closes_by_its_keys_once_its_commands_have_ended(start, image, key, result):
    receiver = start(image=image)
    finished = []
    screen, closed = console_screen(receiver, "echo č; false", finishedCallback=lambda: finished.append(True),
                                    closeOnSuccess=True)
    receiver.settle()
    assert (receiver.screen, console_output(screen), finished) == (screen, "č\n", [True])
    receiver.hold("exit") if key == "hold exit" else receiver.press(key)
    receiver.wait(1)
    assert (receiver.screen, closed) == (None, [result])


@pytest.mark.parametrize("image, shows", [(1, "green"), (2, "red")])
def test_green_hides_the_console_while_its_command_runs(start, image, shows):
    """The first image shows it again by GREEN, the second by any of its keys, without the key's action."""
    receiver = start(image=image)
    drawn = importlib.import_module("simulator.scene").drawn
    below = receiver.session.open(panel())
    screen, _ = console_screen(receiver, "read answer")
    receiver.press("green")
    hidden = drawn(receiver.session)
    receiver.press(shows)
    assert (hidden, drawn(receiver.session), receiver.screen) == ([below], [below, screen], screen)
    screen.container.kill()


@pytest.mark.parametrize("image", [1, 2])
def test_yellow_saves_the_consoles_text_on_the_second_image(start, image):
    receiver = start(image=image)
    screen, _ = console_screen(receiver, "echo a")
    receiver.settle()
    receiver.press("yellow")
    if image == 2:
        assert receiver.screen.text == "Save the console's text to a log file?"
        receiver.press("ok")
    receiver.wait(1)
    log = Path("/home/root/logs/console.log")
    assert (receiver.screen, log.exists() and log.read_text()) == (screen, image == 2 and screen["body"].getText())


@pytest.mark.parametrize("image, shown", [(1, ""), (2, "\ufffd\ufffd")])
def test_the_console_decodes_each_chunk_of_output_as_the_image_does(start, image, shown):
    receiver = start(image=image)
    screen, _ = console_screen(receiver, "printf '%2046s\\304\\215\\n' ''")  # a "č" across the cut
    receiver.settle()
    assert console_output(screen) == " " * 2046 + shown + "\n"


def test_a_command_that_ends_by_a_signal_counts_as_a_success(receiver):
    finished = []
    _, closed = console_screen(receiver, "kill -9 $$", finishedCallback=lambda: finished.append(True),
                               closeOnSuccess=True)
    receiver.settle()
    assert (receiver.screen, finished, closed) == (None, [True], [()])


def test_a_command_that_closes_its_output_and_goes_on_is_a_fault_that_would_freeze_a_receiver(receiver):
    screen, _ = console_screen(receiver, "exec >&-; sleep 2; echo lost >&2")
    with pytest.raises(receiver.loop.HostFault, match="closed its standard output"):
        receiver.settle()
    receiver.settle()
    assert (screen["hint"].getText(), console_output(screen)) == ("OK or EXIT closes", "")


class Recorded:
    """What the terminal's remote sends the receiver, by the time of its clock."""

    def __init__(self):
        self.now, self.events = 0.0, []

    def key(self, name, event):
        self.events.append((name, event))


@pytest.mark.parametrize("strokes, events", [
    ([(0, "ok")], [("ok", "m"), ("ok", "b")]),
    # taps apart, however quick, are presses of their own
    ([(0, "ok"), (0.5, "ok")], [("ok", "m"), ("ok", "b")] * 2),
    ([(0, "channelup"), (0.2, "channelup"), (0.4, "channelup")], [("channelup", "m"), ("channelup", "b")] * 3),
    ([(0, "ok"), (0.3, "ok"), (0.35, "up")], [("ok", "m"), ("ok", "b")] * 2 + [("up", "m"), ("up", "b")]),
    # held: the terminal repeats first after its delay, then fast
    ([(0, "ok"), *((0.5 + 0.03 * n, "ok") for n in range(5))],
     [("ok", "m"), *[("ok", "r")] * 3, ("ok", "l"), *[("ok", "r")] * 2, ("ok", "b")]),
    ([(0, "up"), (0.25, "up"), (0.28, "up"), (0.6, "up")], [("up", "m"), ("up", "r"), ("up", "r"), ("up", "b")] +
     [("up", "m"), ("up", "b")]),
])
def test_the_terminal_tells_taps_from_a_held_key(strokes, events):
    from simulator.terminal import _Remote

    recorded = Recorded()
    remote = _Remote(recorded, clock=lambda: recorded.now)
    for at, key in [*strokes, (strokes[-1][0] + 2, None)]:
        while recorded.now + 0.04 < at:  # the terminal's loop looks every 40 ms between strokes
            recorded.now += 0.04
            remote.tick()
        recorded.now = at
        if key is not None:
            remote.stroke(key)
    assert recorded.events == events


JOB_UNDER_ASCII = """
import mainloop, session
from Plugins.SystemPlugins.DevoZorozavIZI import ticker
dialog = session.Session().instantiateDialog(ticker.ZEKWorkingTicker)
dialog.start("/media/hdd/", "/media/usb/", "\\u010daj \\udce9", "copy", "right.png")
dialog.job.join()
mainloop.advance(200)  # the next look at the job
print(ascii(dialog["progress"].getText()))
"""


def test_the_job_screen_shows_a_name_as_the_host_does_under_an_ascii_file_system_encoding(receiver):
    """A module hands a name over as UTF-8 with surrogate escapes, whatever the file-system encoding."""
    shown = subprocess.run(["python", "-c", JOB_UNDER_ASCII], env=os.environ | {"PYTHONUTF8": "0", "LC_ALL": "C"},
                           capture_output=True, text=True, check=True).stdout
    assert ast.literal_eval(shown).startswith("Copy \u010daj \ufffd: failed: ")


@pytest.mark.parametrize("image", [1, 2])
def test_stop_leaves_the_players(start, image):
    """The host's movie player asks first; the maker's player leaves at once."""
    receiver = start(image=image)
    service = module("enigma").eServiceReference(4097, 0, "/media/hdd/a.ts")
    receiver.session.open(module("Screens.InfoBar").MoviePlayer, service)
    receiver.press("stop")
    assert receiver.screen.text == "Stop playing?"
    receiver.press("ok")
    receiver.wait(1)
    receiver.session.open(module("Tools.VOVizarar.vovizarar").VOVizarar, "/media/hdd/a.ts")
    receiver.press("stop")
    receiver.wait(1)
    assert receiver.screen is None
