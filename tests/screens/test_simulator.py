"""The simulator must be as unforgiving as a receiver, or the other tests prove little."""

import base64
import contextlib
import shutil
import threading
from xml.etree import ElementTree

import pytest
from support import HDD, MANAGER, FileManager, module, write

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
