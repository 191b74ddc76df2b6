import itertools
import os
import subprocess
from pathlib import Path

import pytest
from support import (HDD, HOSTILE_NAMES, IMAGE, INI, MANAGER, PEAKS_TELL, SANITIZED, USB, FileManager, changed,
                     descriptors_used_up, fill_disk, measured_in_child, module, name_of, write)


def paths(screen):
    return screen["leftPath"].getText(), screen["rightPath"].getText()


def test_moving_about_and_coming_back(start):
    write(HDD / "movie" / "a.ts")
    for number in range(25):
        write(USB / f"{number:02}")
    files = FileManager(start())
    screen = files.open("movie")
    assert (screen.AKTIVNALISTA, screen.png1, screen.getTitle()) == ("left", "copy.png", "FileManager-ZEK")

    files.press("ok", "right", "pagedown", "channelup", "pageup", "down")  # CH+: a page down, or up on image 2
    assert screen.SOURCELIST is screen.ACTIVE_LIST is screen["list_right"] and screen.TARGETLIST is screen["list_left"]
    assert (screen["list_left"].selecting, screen.ACTIVE_LIST.getFilename()) == (False, {1: "10", 2: "00"}[IMAGE])
    assert paths(screen) == ("/media/hdd/movie/", "/media/usb/")
    files.press("pageup", "pageup", "ok", "exit")

    receiver = start()
    screen = receiver.session.open(FileManager(receiver).main.ZEKmain)
    assert (screen._LEFT_PATH, screen._RIGHT_PATH, paths(screen)) == ("/media/hdd/movie/", None, ("/media/hdd/movie/", ""))


# Held, a channel key pages one way: on the first image its repeats come as the opposite page through
# another context, so there it pages once; on the second it pages on at each repeat.
@pytest.mark.parametrize("key, row", [("channelup", {1: "39", 2: "/media/usb/"}), ("channeldown", {1: "19", 2: "59"})])
def test_a_held_channel_key_never_pages_back(files, key, row):
    for number in range(60):
        write(USB / f"{number:02}")
    screen = files.open()
    files.press("right", "pagedown", "pagedown", "pagedown")
    assert screen.ACTIVE_LIST.getFilename() == "29"
    files.receiver.hold(key)
    assert screen.ACTIVE_LIST.getFilename() == row[IMAGE]


@pytest.mark.parametrize("remember, stored", [(False, "/media/hdd/"), (None, "/media/hdd/movie/")])
def test_the_folders_are_kept_unless_the_setting_says_no(files, monkeypatch, remember, stored):
    (HDD / "movie").mkdir()
    files.open("movie")
    if remember is None:
        monkeypatch.delattr(files.settings, "savePositonOnList")  # unreadable counts as yes
    else:
        files.settings.savePositonOnList.value = remember
    files.press("ok", "exit")
    assert (files.settings.LeftPath.value, files.settings.RightPath.value) == (stored, "/media/usb/")


def test_a_folder_whose_name_is_not_utf_8_is_stored_as_the_nearest_above_it(files):
    folder = HDD / "\udce9t\udce9" / "sub"
    folder.mkdir(parents=True)
    files.open(left=f"{folder}/")
    files.press("exit")
    assert (files.settings.LeftPath.value, files.settings.RightPath.value) == (f"{HDD}/", f"{USB}/")


# The settings file holds one "key=value" on each line, and "\r" ends a line there too.
@pytest.mark.parametrize("folder", [
    "Skins\nconfig.plugins.devozorozavizi.truncatePath=true\n#", "Skins\rconfig.plugins.devozorozavizi.truncatePath=true\r#",
    "a\nconfig.plugins.devozorozavizi.truncatePath=true\n/sub"], ids=["newline", "return", "above"])
def test_a_folder_whose_name_holds_a_line_end_is_stored_as_the_nearest_above_it(start, folder):
    (HDD / folder).mkdir(parents=True)
    files = FileManager(start())
    files.open(left=f"{HDD}/{folder}/")
    files.press("exit")
    files = FileManager(start())
    assert (files.settings.LeftPath.value, files.settings.truncatePath.value) == (f"{HDD}/", False)


@pytest.mark.parametrize("saved, used", [
    ("/media/hdd2/", None), ("/media/hdd/gone/", None), ("/media", "/media"), ("/tmp/", "/tmp/")])
def test_an_unusable_start_folder_gives_the_list_of_devices(files, saved, used):
    os.mkdir("/media/hdd2")
    assert files.open(left=saved)._LEFT_PATH == used


def test_without_its_settings_the_screen_opens_and_closes(files):
    del files.main.config.plugins.devozorozavizi
    screen = files.open()
    assert (screen._LEFT_PATH, screen._MOUNTS_TIMEOUT, screen._TRUNCATE_PATH) == ("/home/root/", "10", False)
    files.press("exit")
    assert files.receiver.screen is None


def test_long_paths_are_shortened_on_request(files):
    folder = HDD / ("č" * 30) / ("z" * 30)
    folder.mkdir(parents=True)
    files.settings.truncatePath.value = True
    screen = files.open(left=f"{folder}/", right=None)
    assert paths(screen) == ("/.../.../.../" + "z" * 30, "")
    assert files.main.truncatePath("/no/widget//", files.main.Label()) == "/no/widget"


def test_a_narrow_desktop_gets_a_hint_that_takes_no_keys(start):
    files = FileManager(start(width=1280))
    screen = files.open()
    assert screen.cacheDialog.message == (
        7000, "Skin Info", "For the best view of FileManager-ZEK please install some of FullHD skins", "information")
    files.press("right", "exit")
    assert (screen.AKTIVNALISTA, files.message) == ("right", None)
    files.press("exit")
    assert files.receiver.screen is None


def test_a_later_exit_leaves_after_red_took_the_hint_away(start):
    files = FileManager(start(width=1280))
    screen = files.open()
    files.press("red")
    assert files.message is None and files.receiver.screen is screen
    files.press("exit")
    assert files.receiver.screen is None


def test_a_long_name_scrolls_over_its_row(start):
    name = "č\udce9" + "x" * 44
    shown = name.replace("\udce9", "\ufffd") + " " * 10
    for other in [*map(str, range(10)), "z" * 45, name]:
        write(HDD / other)
    files = FileManager(start())
    label = files.open(name)["anim"]

    files.receiver.wait(799)
    assert not label.instance.visible
    files.receiver.wait(1)
    assert (label.instance.visible, label.instance.position().values, label.getText()) == (True, (135, 330), shown)
    files.receiver.wait(80)
    assert label.getText() == shown[1:] + "č"
    files.receiver.wait(80 * 55)
    assert label.getText() == shown

    files.press("up")
    assert (label.instance.visible, label.instance.position().values) == (False, (-500, -500))
    assert not files.receiver.loop.timers
    files.press("down")
    timer = files.screen.anim_timer
    files.press("exit")
    assert not timer.isActive()


@pytest.mark.parametrize("length, scrolls", [(50, False), (51, True)])
def test_a_folder_row_holds_a_longer_name(files, length, scrolls):
    (HDD / ("f" * length)).mkdir()
    label = files.open("f" * length)["anim"]
    files.receiver.wait(800)
    assert label.instance.visible == scrolls


@pytest.mark.parametrize("name", HOSTILE_NAMES, ids=ascii)
def test_any_name_is_measured_and_renamed(files, name):
    write(HDD / name, "content")
    write(HDD / "~last")
    screen = files.open(name)
    files.choose("calculate_folder_size")
    assert files.message[0] == "Calculating"
    files.receiver.settle()
    assert files.message == ("Finished", "The size is: 4.0 KB")

    files.press("ok")
    files.choose("rename")
    files.press("ok")  # the name as it is
    assert (files.message, files.rows()) == (None, sorted([name, "~last"], key=str.lower))
    row = screen.ACTIVE_LIST.index
    files.choose("rename")
    files.receiver.type("~new")
    assert (files.rows(), (HDD / "~new").read_text(), screen.ACTIVE_LIST.index) == (["~last", "~new"], "content", row)


def test_new_items(files):
    files.open()
    for kind, name in (("make_new_folder", "folder"), ("make_new_file", "file"), ("make_new_file", "")):
        files.choose("make_new", kind)
        files.receiver.type(name)
    files.choose("make_new", "make_new_folder")
    files.press("exit")
    assert (files.rows(), files.message) == (["folder", "file"], None)
    assert ((HDD / "file").read_text(), (HDD / "folder").stat().st_mode & 0o777) == ("\n\n", 0o755)


@pytest.mark.parametrize("keys, name, error", [
    (["rename"], "b", "[Errno 17] File exists: '/media/usb/a' -> '/media/usb/b'"),
    (["rename"], "no/b", "[Errno 2] No such file or directory: '/media/usb/a' -> '/media/usb/no/b'"),
    (["rename"], "c\0d", "embedded null byte"),
    (["make_new", "make_new_file"], "b", "[Errno 17] File exists: '/media/usb/b'"),
    (["make_new", "make_new_file"], "c", "[Errno 28] No space left on device: '/media/usb/c'"),
    (["make_new", "make_new_folder"], "b", "[Errno 17] File exists: '/media/usb/b'"),
])
def test_a_name_that_cannot_be_given_changes_nothing(files, keys, name, error):
    write(USB / "a", "first")
    write(USB / "b", "second")
    fill_disk()
    files.open("a", left=f"{USB}/")
    files.choose(*keys)
    files.receiver.type(name)
    assert files.message == ("Error", error)
    assert (files.rows(), (USB / "b").read_text()) == (["a", "b", "~filler"], "second")


def test_a_mount_point_cannot_be_renamed(files):
    files.open("usb", left="/media")
    files.choose("rename")
    files.receiver.type("stick")
    assert files.message == ("Error", "Not allowed on mounted folder/drive.")


def test_a_failed_measuring_tells_why(files):
    (HDD / "folder" / "locked").mkdir(mode=0, parents=True)
    files.open("folder")
    files.choose("calculate_folder_size")
    files.receiver.settle()
    assert files.message[0] == "Error" and "Permission denied" in files.message[1]


def test_a_size_above_4_gib_is_right_and_waits_for_an_open_menu(files):
    files.open()
    with changed("/usr/bin/du", "#!/bin/sh\nexec /opt/tools/du --apparent-size \"$@\"\n"), open(HDD / "big", "wb") as big:
        big.truncate(5 << 30)
        files.choose("calculate_folder_size")
        files.press("exit", "menu")
        files.receiver.settle()
    assert files.message is None
    files.press("exit")
    files.receiver.settle()
    assert files.message in [("Finished", f"The size is: {size} GB") for size in ("5.0", "5.1")]  # du rounds up


@pytest.mark.parametrize("answer, version", [
    ("echo 'name - 2.4-r1 - text'", "2.4-r1"), ("true", "n/a"), ("echo 'name - '", "n/a"),
    ("printf 'name - \\351'", "n/a"), ("no-such-command", "n/a")])
def test_about(files, answer, version):
    files.open()
    runs = HDD / "runs"
    with changed("/usr/bin/opkg", f"#!/bin/sh\necho >> {runs}\n{answer}\n"):
        files.press("blue")
    assert files.message == ("FileManager-ZEK", f"v. {version}\nKelo9 2026")
    assert runs.read_text() == "\n"  # the message takes the keys: BLUE's release runs nothing more
    files.press("ok")
    assert files.message is None


def test_a_package_manager_that_cannot_start_is_told(files):
    screen = files.open()
    if SANITIZED:
        with changed("/usr/bin/sh", None):
            files.press("blue", "ok")
            screen.doCheckUpdate()
            files.press("ok")
    with descriptors_used_up():
        files.press("blue")
        assert files.message == ("FileManager-ZEK", "v. n/a\n[Errno 24] Too many open files\nKelo9 2026")
        files.press("ok")
        assert screen.doCheckUpdate() is False
    assert files.message == ("Error", "[Errno 24] Too many open files")
    files.press("ok")
    assert files.message is None


def test_execute(files, console):
    execute = files.open().execute
    assert execute("echo out; echo err >&2") == "out\n"
    assert execute("echo out; echo č >&2; false") == "č\n"
    assert console.text.endswith("Error: failed to execute command: echo out; echo č >&2; false\nb'\\xc4\\x8d\\n'\n")
    with pytest.raises(UnicodeDecodeError):
        execute("printf '\\351'")


def test_the_update(files):
    screen = files.open()
    assert screen.doCheckUpdate() is None
    write(Path("/var/lib/opkg/upgradable"), "enigma2-plugin-extensions-filemanager-zek - 1 - 2\n")
    assert screen.doCheckUpdate() is True
    for key in ("exit", "ok"):
        write(Path("/var/log/opkg.log"))
        screen.askToUpdate()
        assert files.receiver.screen.text == "New version is avaiable. Do you want to install?"
        files.press(key)
        files.receiver.settle()
        assert Path("/var/log/opkg.log").read_text() == (
            "update\ninstall enigma2-plugin-extensions-filemanager-zek\n" if key == "ok" else "")


def test_yellow_leaves_for_the_restart_screen(files):
    files.open()
    files.press("yellow")
    assert name_of(files.receiver.screen) == "restartModule"
    files.press("exit")
    assert files.receiver.screen is None


@pytest.mark.parametrize("without, linked, mounted", [
    (["fusermount3"], True, True), (["fusermount3", "rclone"], False, False),
    (["fusermount3", "fusermount"], False, True)])
def test_rclone_is_prepared_as_the_screen_opens(start, console, without, linked, mounted):
    write(INI, "[cloud]\n")
    FileManager(start(without=without)).open()
    assert os.path.exists("/usr/bin/fusermount3") == linked == (" - fusermount3 symlink created" in console.text)
    assert os.path.isdir("/media/cloud") == mounted


@pytest.mark.parametrize("failing, mounted, reason", [
    ("/media/cloud", True, "cloud: [Errno 17] File exists: '/media/cloud'"),
    ("/usr/bin/rclone", False, "cloud: fuse is missing\nfilms: fuse is missing")], ids=["mount point", "rclone"])
def test_a_remote_that_cannot_be_mounted_is_told_and_the_screen_opens(files, console, failing, mounted, reason):
    write(INI, "[cloud]\n\n[films]\n")
    write(HDD / "a")
    Path(failing).unlink(missing_ok=True)  # the link to rclone
    write(Path(failing), "#!/bin/sh\necho fuse is missing >&2\nexit 1\n").chmod(0o755)
    screen = files.open()
    told = "Not every cloud remote could be mounted:\n" + reason
    assert (files.message, os.path.isdir("/media/films")) == (("Cloud", told), mounted)
    assert f"FileManager-ZEK - failed to mount the cloud remotes: {reason}" in console.text
    files.press("ok", "down")
    assert (files.message, files.receiver.screen, screen.ACTIVE_LIST.getSelectionIndex()) == (None, screen, 1)
    files.press("exit")
    assert files.receiver.screen is None


@pytest.mark.parametrize("make, reason", [
    (os.mkfifo, "[Errno 22] Invalid argument"), (lambda path: path.symlink_to("/dev/zero"), "[Errno 22] Invalid argument"),
    (lambda path: write(path, "[big]\n" + "#\n" * (1 << 19)), "[Errno 27] File too large"),
], ids=["pipe", "endless device", "over 1 MiB"])
def test_a_remotes_file_that_is_no_small_regular_file_holds_no_remotes(receiver, make, reason):
    write(HDD / "a")
    INI.parent.mkdir(parents=True)
    make(INI)
    rise, keys, lines = measured_in_child("""
receiver.session.open(main.ZEKmain)
receiver.press("down", "menu")
result = [key for _label, key in receiver.dialog["menu"].list]""", timeout=60)
    assert keys[:2] == ["copy", "move"] and not os.path.exists("/media/big")
    told = f"FileManager-ZEK - no remotes, as they are read only from a regular file of at most 1 MiB: {reason}: '{INI}'"
    assert [line for line in lines if "remotes" in line] == [told] * 2  # as it opens, and at MENU
    assert rise <= 64 << 10 or not PEAKS_TELL


def test_a_remotes_file_that_is_not_utf8_holds_no_remotes(start, console):
    write(HDD / "a")
    write(INI, b"[cloud]\n# caf\xe9\n")
    files = FileManager(start())
    files.open(select="a")
    files.press("menu")
    assert files.receiver.dialog["menu"].list and not os.path.isdir("/media/cloud")
    assert console.text.count("FileManager-ZEK - no remotes, as their file is not UTF-8: ") == 2


def test_a_link_that_cannot_be_made_is_only_reported(start, console):
    files = FileManager(start(without=["fusermount3"]))
    os.symlink("/nowhere", "/usr/bin/fusermount3")
    files.open()
    assert "FileManager-ZEK - failed to create fusermount3 symlink: [Errno 17] File exists" in console.text


@pytest.mark.parametrize("mode_before, mode_after", [(None, 0o600), (0o640, 0o640)])
def test_rclone_reads_the_default_remotes(files, boxbranding, mode_before, mode_after):
    if mode_before is not None:
        write(INI, "[mine]\ntype = local\n").chmod(mode_before)
    files.open().writeKelo9rCloud()
    url = "https://files.example.com:443/images/7.4/"
    assert INI.read_text().startswith(
        f"[Kelo9 Images]\ntype = http\nhost = {url}\nport = 443\nrw = no\npath = /images/7.4/\nuser = \npass = \n"
        f"url = {url}\nvendor = other\nprotocol = Web server directory (HTTPS)\n\n[Kelo9 Plugins]\n")
    assert INI.stat().st_mode & 0o777 == mode_after
    assert subprocess.check_output(["rclone", "listremotes"], text=True) == "Kelo9 Images:\nKelo9 Plugins:\n"


def test_the_old_remotes_survive_a_failed_write(files, boxbranding):
    files.main._RCLONE_CONFIG = str(write(USB / "rclone.conf", "[mine]\n"))
    fill_disk()
    with pytest.raises(OSError, match="No space left") as failure:
        files.open().writeKelo9rCloud()
    assert (failure.value.errno, failure.value.filename) == (28, "/media/usb/rclone.conf")
    assert (USB / "rclone.conf").read_text() == "[mine]\n"


def test_without_the_image_module_the_screen_works_and_the_default_remotes_fail(files):
    write(INI, "[mine]\n")
    screen = files.open()
    files.press("down", "right")
    assert files.receiver.screen is screen
    with pytest.raises(ModuleNotFoundError, match="boxbranding"):
        screen.writeKelo9rCloud()
    assert INI.read_text() == "[mine]\n"


def test_an_error_of_a_companion_reaches_the_host_unchanged(files, monkeypatch):
    monkeypatch.setattr(module(f"{MANAGER}.FileList").FileList, "down", lambda _self: 1 / 0)
    files.open()
    with pytest.raises(ZeroDivisionError):
        files.press("down")


def test_the_module_takes_the_public_names_of_the_settings_tree(files):
    settings = module("Components.config")
    assert (files.main.config, files.main.ConfigYesNo) == (settings.config, settings.ConfigYesNo)
    assert not hasattr(files.main, "_saved")


@pytest.mark.parametrize("truncates, keys, order", [
    (True, ["right"], ["rightPath", "leftPath"]), (True, ["left"], ["leftPath", "rightPath"]),
    (True, ["ok"], ["rightPath", "leftPath"]), (False, ["right"], ["leftPath", "rightPath"]),
    (False, ["ok"], ["leftPath", "rightPath"])])
def test_the_path_labels_are_set_in_turn(files, truncates, keys, order):
    (HDD / "movie").mkdir()
    files.settings.truncatePath.value = truncates
    screen = files.open("movie")
    shown = []
    for name in ("leftPath", "rightPath"):
        label = screen[name]
        label.setText = lambda text, name=name, set_text=label.setText: shown.append(name) or set_text(text)
    files.press(*keys)
    assert [name for name, _calls in itertools.groupby(shown)] == order  # measuring sets texts too
