import json
import os
import threading
from pathlib import Path

import pytest
from support import (HDD, HOSTILE_NAMES, INI, MANAGER, NO_THREAD, SANITIZED, USB, FileManager, changed, console_output,
                     descriptors_used_up, fill_disk, module, name_of, png, threads_used_up, uninstall, write)

from simulator import samples

BUSY = ("Notification", "There is already one active instance. Please wait to finish first.")
WARNING = "Warning - this action can't be undone!"


def tree(folder):
    return sorted(str(path.relative_to(folder)) for path in folder.rglob("*"))


def test_the_context_menu_opens_over_the_active_pane_in_the_users_language(files):
    write(HDD / "a")
    files.catalogue.update({"Make new": "Novo", "": "the catalogue's header"})
    screen = files.open("a")
    files.press("menu")
    assert (screen.png1, screen.cacheDialogPopUP.placement) == ("right.png", (14, 60, 600, 150, "center", 0))
    assert files.menu[4:7] == [("Novo...", "make_new"), ("Open as Text", "open_as_text"), ("", "")]
    files.press("exit", "right", "menu")
    assert (screen.png1, screen.cacheDialogPopUP.placement) == ("left.png", (6, 60, 600, 1200, "center", 0))


# Translated first, then decorated.
CATALOGUE = {"Set 444 Permission": "Pravo 444", "Extract to target folder": "Raspakiraj"}
ARCHIVE_ROWS = ["Preview content", "<---    Extract to source folder", "Raspakiraj    --->", "Extract to tmp folder",
                "Extract to root folder"]
PERMISSION_ROWS = ["Pravo 444 (-R)", "Set 644 Permission (-R)", "Set 755 Permission (-R)", "Set 777 Permission (-R)",
                   "Set Ownership to all users (-R)", "Set Ownership to root user (-R)"]


@pytest.mark.parametrize("name, keys, placement, labels", [
    ("a", ["menu", "make_new"], (2, 70, "auto", "center", "center", 200), ["New folder", "New file"]),
    ("a", ["menu", "set_permission"], (6, 70, "auto", "center", "center", 200), PERMISSION_ROWS),
    ("a.sh", ["ok"], (2, 70, 500, "center", "center", 0), ["Run script", "Open as Text"]),
    ("a.tar.gz", ["ok"], (5, 70, "auto", "center", "center", 300), ARCHIVE_ROWS),
    ("a.mp3", ["info"], (2, 70, "auto", "center", "center", 200), ["Regular File/Folder Info", "Metadata Info"]),
    ("Add a new source...", ["ok"], (2, 70, "auto", "center", "center", 250),
     ["Local network (NFS/Samba)", "Remote network (https, (s)ftp, WebDEV, mega...)"]),
])
def test_the_other_menus_open_in_the_middle(files, name, keys, placement, labels):
    for each in ("a", "a.sh", "a.tar.gz", "a.mp3"):
        write(HDD / each)
    files.catalogue.update(CATALOGUE)
    screen = files.open(name, left=None if name.startswith("Add") else f"{HDD}/")
    files.press(keys[0])
    files.choose(*keys[1:])
    assert (screen.cacheDialogPopUP.placement, [label for label, _key in files.menu]) == (placement, labels)


@pytest.mark.parametrize("verb, left, right", [("copy", True, True), ("move", False, True), ("delete", False, False)])
@pytest.mark.parametrize("name, what", [("čaj \udce9", ""), ("folder", "_folder")], ids=["file", "folder"])
def test_a_job_runs_between_two_disks_and_the_panes_follow(files, verb, left, right, name, what):
    content = Path(name, "inner") if what else name
    write(HDD / content, "content")
    screen = files.open(name)
    files.choose(verb)
    assert files.message == (f"Confirm {verb}", f"Would you like to {verb} the selected file(s)?\n" + WARNING * (not left))
    files.press("ok")
    assert screen.cacheDialogDownload.arguments[3:] == (verb + what, "right.png")
    assert "refresh" in [thread.name for thread in threading.enumerate()]
    files.receiver.settle()
    assert (files.rows("left"), files.rows("right")) == ([name] * left, [name] * right)
    assert not right or (USB / content).read_text() == "content"


@pytest.mark.parametrize("keys", [["exit"], ["right", "ok"]])
def test_a_job_needs_a_yes(files, keys):
    write(HDD / "a")
    files.open("a")
    files.choose("delete")
    files.press(*keys, "blue", "ok")  # OK on a later notice is no yes either
    files.receiver.settle()
    assert (tree(HDD), files.message) == (["a"], None)


@pytest.mark.parametrize("source, target, reason", [
    ("big", USB, "No space left"), ("taken", USB, "File exists"), ("folder", HDD / "folder", "cannot go into itself")])
def test_a_move_that_fails_loses_nothing(files, source, target, reason):
    write(HDD / "big", bytes(2 << 20))
    write(HDD / "folder" / "inner")
    write(HDD / "taken", "new")
    write(USB / "taken", "old")
    screen = files.open(source, right=f"{target}/")
    files.choose("move")
    files.press("ok")
    files.receiver.settle()
    assert reason in screen.cacheDialogDownload["progress"].getText()
    assert (tree(HDD), tree(USB), (USB / "taken").read_text()) == (["big", "folder", "folder/inner", "taken"], ["taken"], "old")


def test_deleting_a_link_spares_its_target(files):
    write(USB / "folder" / "inner")
    (HDD / "link").symlink_to(USB / "folder")
    files.open("link")
    files.choose("delete")
    files.press("ok")
    files.receiver.settle()
    assert (tree(HDD), tree(USB)) == ([], ["folder", "folder/inner"])


@pytest.mark.parametrize("keys, locked, reason", [
    (["copy", "yes"], USB, "Destination folder"), (["move", "yes"], USB, "Source or destination folder"),
    (["move", "yes"], HDD, "Source or destination folder"), (["delete", "yes"], HDD, "Source folder"),
    (["rename"], HDD, "Source folder"), (["make_new", "make_new_file"], HDD, "Source folder"),
    (["make_new", "make_new_folder"], HDD, "Source folder"), (["set_permission", "777"], HDD / "a", "File or folder"),
])
def test_what_is_read_only_is_refused(files, keys, locked, reason):
    write(HDD / "a")
    locked.chmod(0o555)
    files.open("a")
    files.choose(*[key for key in keys if key != "yes"])
    files.press(*["ok"] * ("yes" in keys))
    assert files.message == ("Error", f"{reason} is read-only.")
    files.press("ok")
    files.receiver.settle()
    assert (tree(HDD), tree(USB), files.message) == (["a"], [], None)


@pytest.mark.parametrize("folder, name", [("/media", "usb"), ("/etc/", "passwd")])
def test_a_mount_point_is_neither_moved_nor_deleted(files, folder, name):
    files.open(name, left=folder)
    files.choose("delete")
    assert files.message == ("Information", "It's a root folder of mounted service. You can't delete or move!\n"
                             "If you still want to remove go to 'List of storage devices' and choose 'Remove Source'.")


@pytest.fixture
def slow_job(files, monkeypatch):
    """A copy that has begun, and goes on when the event is set."""
    go_on, job = threading.Event(), module(f"{MANAGER}.ticker").Job
    transfer = job.transfer
    monkeypatch.setattr(job, "transfer", lambda *arguments: go_on.wait() and transfer(*arguments))
    write(HDD / "a")
    files.open("a")
    files.choose("copy")
    files.press("ok")
    yield go_on
    go_on.set()


def test_while_a_job_runs_no_other_starts(files, slow_job):
    for keys in (["copy"], ["move"], ["delete"], ["rename"], ["calculate_folder_size"], ["set_permission", "755"]):
        files.choose(*keys)
        assert files.message == BUSY
        files.press("ok")
    files.choose("about")
    assert files.message != BUSY
    files.receiver.wait(1200)
    slow_job.set()
    files.receiver.settle()
    assert files.rows("right") == ["a"]


def test_a_refresh_never_moves_the_cursor_under_a_menu_or_a_question(files):
    write(HDD / "a")
    write(HDD / "b")
    files.open("a")
    files.choose("delete")
    files.press("ok", "menu")  # on the row of what is being deleted
    files.receiver.settle()
    files.choose("delete")
    files.receiver.settle()
    files.press("ok")
    files.receiver.settle()
    assert tree(HDD) == files.rows() == ["b"]


def test_a_job_outlives_the_screen(files, slow_job):
    files.press("exit")
    slow_job.set()
    files.receiver.settle()
    files.receiver.wait(1500)
    assert (tree(USB), files.receiver.dialog) == (["a"], None)


@pytest.mark.parametrize("key, mode", [("644", 0o644), ("755", 0o755), ("ownership_to_root_user", 0o777)])
def test_permissions(files, key, mode):
    for name in HOSTILE_NAMES:
        write(HDD / name).chmod(0o600)
    files.open()
    for name in HOSTILE_NAMES:
        files.select(name)
        files.choose("set_permission", key)
    assert {path.name: path.stat().st_mode & 0o777 for path in HDD.iterdir()} == dict.fromkeys(HOSTILE_NAMES, mode)


@pytest.mark.parametrize("ini, reason", [
    ("[other]\n[old]\n", "Command not allowed on remote machine."), ("no section\n", "no section headers"), ("[other]\n", None)])
def test_permissions_spare_the_remotes(files, ini, reason):
    write(INI, ini)
    inner = write(HDD / "folder" / "inner")
    files.open("folder")
    files.choose("set_permission", "777")
    assert (inner.stat().st_mode & 0o777 == 0o777) == (reason is None)
    assert reason is None or reason in files.message[1]


def test_permissions_ignore_what_the_command_prints(files):
    write(HDD / "a")
    files.open("a")
    with changed("/usr/bin/chmod", "#!/bin/sh\nprintf '\\351' >&2; exit 1\n"):
        files.choose("set_permission", "444")
    assert files.message is None


@pytest.mark.parametrize("keys, program", [(["set_permission", "755"], "/usr/bin/sh"), (["calculate_folder_size"], "/usr/bin/du")],
                         ids=["shell", "program"])
def test_a_command_that_cannot_start_tells_why(files, keys, program):
    write(HDD / "a").chmod(0o600)
    files.open("a")
    if SANITIZED:
        with changed(program, None):
            files.choose(*keys)
            files.receiver.settle()
        files.press("ok")
    with descriptors_used_up():
        files.choose(*keys)
        files.receiver.settle()
    assert files.message == ("Error", "[Errno 24] Too many open files")
    assert (HDD / "a").stat().st_mode & 0o777 == 0o600


@pytest.mark.parametrize("keys", [["calculate_folder_size"], ["copy", "ok"], ["move", "ok"], ["delete", "ok"]])
def test_an_action_without_a_thread_for_its_worker_tells_so_and_changes_nothing(files, keys):
    write(HDD / "a")
    files.open("a")
    with threads_used_up():
        files.choose(keys[0])
        files.press(*keys[1:])
        files.receiver.settle()
    assert files.message == ("Error", NO_THREAD)
    assert not module(f"{MANAGER}.ticker").isWorking
    files.press("ok")
    files.receiver.settle()
    assert (files.message, files.rows("left"), files.rows("right")) == (None, ["a"], [])


@pytest.mark.parametrize("job", ["copy", "move", "delete"])
def test_a_job_whose_own_thread_is_refused_tells_so_and_changes_nothing(files, job):
    write(HDD / "a")
    files.open("a")
    files.choose(job)
    with threads_used_up(granted=1):  # the refresh starts, the job does not
        files.press("ok")
        files.receiver.settle()
    assert files.message == ("Error", "can't start new thread")
    files.press("ok")
    files.receiver.settle()
    assert (files.message, files.rows("left"), files.rows("right")) == (None, ["a"], [])


REMOTES = "[mine]\nvendor = 100%\n\n[foreign]\npass = a%b\n\n"


def test_only_a_remote_of_our_own_editor_can_be_edited(files):
    write(INI, REMOTES)
    files.open("Remote foreign", left=None)
    files.choose("edit_source")
    assert files.message == ("Error", "It seems this service isn't created with File Manager and can't be edited from here.")
    files.press("ok")
    files.select("Remote mine")
    files.choose("edit_source")
    assert files.receiver.screen.keywords == {"newMount": False, "mountName": "mine"}
    files.press("exit")
    assert files.receiver.screen is None


def test_removing_a_remote_keeps_what_the_file_holds_now(files):
    write(INI, REMOTES + "[deleted elsewhere]\n").chmod(0o640)
    files.open("Remote mine", left=None)
    files.choose("remove_source")
    assert files.message == ("Confirm", f"Would you like to remove selected service?\n{WARNING}")
    write(INI, REMOTES)
    files.press("ok")
    assert (INI.read_text(), INI.stat().st_mode & 0o777) == ("[foreign]\npass = a%b\n\n", 0o640)
    assert "mine" not in files.main.config_INI and "Remote mine" not in files.rows()
    assert (files.message, os.path.exists("/media/mine")) == (None, False)


@pytest.mark.parametrize("mishap, error", [(fill_disk, "Error"), (INI.unlink, None)])
def test_a_remote_that_cannot_be_removed(files, mishap, error):
    INI.parent.mkdir(parents=True)
    INI.symlink_to(write(USB / "ini", REMOTES))
    files.open("Remote mine", left=None)
    files.choose("remove_source")
    mishap()
    files.press("ok")
    assert (files.message and files.message[0], (USB / "ini").read_text(), INI.exists()) == (error, REMOTES, bool(error))


def test_adding_a_source_first_installs_rclone(start):
    files = FileManager(start(without=["rclone"]))
    files.open("Add a new source...", left=None)
    files.press("ok")
    assert files.message[0] == "Install rclone"
    files.press("ok")
    files.receiver.settle()
    files.press("exit", "ok")
    files.choose("add_local_network_path")
    assert (name_of(files.receiver.screen), files.receiver.screen.arguments) == ("AutoMountEdit", ("",))
    files.press("exit", "ok")
    files.choose("add_remote_network_path")
    assert name_of(files.receiver.screen) == "AddEditServices"
    files.press("exit")
    assert files.receiver.screen is None


def open_file(files, name, content=""):
    write(HDD / name, content)
    files.open(name)
    files.press("ok")
    return files.receiver.screen


@pytest.mark.parametrize("name, beside, service_type", [("Film.MKV", False, 4097), ("rec.TS", True, 1)])
def test_a_movie_goes_to_the_makers_player(files, name, beside, service_type):
    files.settings.showstatusinplayer.value = beside
    assert open_file(files, name).arguments == (
        f"{HDD}/{name}", name, service_type, "", "", "", "", "/media/hdd" * beside, True)


def test_a_movie_whose_name_is_not_utf_8_plays_through_a_link(files):
    path, title = open_file(files, "\udce9.mkv").arguments[:2]
    assert os.path.samefile(path, HDD / "\udce9.mkv") and (path.encode(), title) == (path.encode(), "\ufffd.mkv")
    files.press("exit", "exit")
    assert (files.receiver.screen, os.listdir("/tmp")) == (None, [])


def test_a_movie_that_can_get_no_link_gives_a_notice(files):
    os.chmod("/tmp", 0o555)
    assert open_file(files, "\udce9.mkv") is files.screen
    assert files.message[0] == "Error" and "Permission denied: '/tmp/.zek-" in files.message[1]


@pytest.mark.parametrize("error", [RuntimeError, ImportError])
def test_a_makers_player_that_fails_as_it_is_made(files, monkeypatch, error):
    """A player that lacks a part of its own counts as missing; any other failure is told."""
    import Tools.VOVizarar.vovizarar as makers

    class Refusing(makers.VOVizarar):
        def __init__(self, *_args, **_kwargs):
            raise error("no decoder")
    monkeypatch.setattr(makers, "VOVizarar", Refusing)
    open_file(files, "Film.mkv")
    files.receiver.wait(1)
    if error is ImportError:
        player = files.receiver.screen
        assert (name_of(player), player.playlist, files.message) == ("MediaPlayer", [player.playing], None)
        assert (player.playing.type, player.playing.path, player.playing.name) == (4097, f"{HDD}/Film.mkv", "Film.mkv")
        files.press("exit")
    else:
        assert files.message == ("Error", "no decoder")
        files.press("ok")
    assert files.receiver.screen is files.screen
    assert name_of(open_file(files, "a.txt")) == "ZEKPreviewTextFile"  # the session goes on


def test_the_players_do_without_their_settings(files, monkeypatch):
    for key in ("player", "TSplayer", "usePTN"):
        monkeypatch.delattr(files.settings, key)
    assert open_file(files, "Film.mkv").arguments[2::6] == (5002, True)
    files.press("exit")
    assert open_file(files, "rec.ts").arguments[2::6] == (1, True)
    assert files.screen._which_player() == 4097


def test_without_the_makers_player_a_movie_goes_to_the_media_player(files, monkeypatch):
    uninstall(monkeypatch, "Tools.VOVizarar.vovizarar")
    player = open_file(files, "\udce9.ts")
    assert player.playlist == [player.playing]
    assert (player.playing.type, player.playing.name) == (4097, "\ufffd.ts")
    assert os.path.samefile(player.playing.path, HDD / "\udce9.ts") and player.playing.path.endswith("/\ufffd.ts")
    files.press("exit")
    assert files.screen.addFile("") == (False, "Missing or invalid parameter file")
    files.press("exit")
    uninstall(monkeypatch, f"{MANAGER}.mp.mp")
    files.press("ok")
    assert files.receiver.screen is files.screen
    assert files.screen.addFile("a") == (False, "Mediaplayer2 not installed")


@pytest.mark.parametrize("leave", ["exit", "stop", None])
def test_music_plays_until_a_key_or_its_end(files, leave):
    player = open_file(files, "Op. 1: 100%41.mp3")
    assert (name_of(player), player.service.type, player.service.path) == ("TubePlayer", 4097, f"{HDD}/Op. 1: 100%41.mp3")
    files.press("list")
    files.press(leave) if leave else player.doEofInternal(True)
    files.receiver.wait(1)
    assert files.receiver.screen is files.screen


@pytest.mark.parametrize("name, opened", [("song.mp3", "TubePlayer"), ("film.mkv", "MediaPlayer")])
@pytest.mark.parametrize("image", [1, 2])
def test_a_player_over_a_playing_movie(start, monkeypatch, image, name, opened):
    """The second image makes one player at a time: ours are refused, and the file manager says so."""
    receiver = start(image=image)
    files, session = FileManager(receiver), receiver.session
    uninstall(monkeypatch, "Tools.VOVizarar.vovizarar")
    movie = session.open(module("Screens.InfoBar").MoviePlayer, module("enigma").eServiceReference(4097, 0, "/a.ts"))
    player = open_file(files, name)
    receiver.wait(1)
    if image == 1:
        assert name_of(player) == opened and session.stack == [movie, files.screen, player]
    else:
        assert files.message == ("Error", "class InfoBar is a singleton class, and one is open already")
        assert session.stack == [movie, files.screen] and not hasattr(session, "mediaplayer")
        files.press("ok")
        assert name_of(open_file(files, "a.txt")) == "ZEKPreviewTextFile"  # the session goes on


@pytest.mark.parametrize("name, row", [
    ("pipe.mkv", None), ("pipe.ts", None), ("pipe.mp3", None), ("pipe.zip", "kompresija_preview_files"),
])
def test_a_fifo_is_handed_to_no_player_and_no_viewer(files, monkeypatch, name, row):
    """They open the file on the host's event loop, which a FIFO that nothing writes blocks for ever."""
    os.mkfifo(HDD / name)
    if name.endswith(".ts"):
        uninstall(monkeypatch, "Tools.VOVizarar.vovizarar")  # to the media player
    files.open(name)
    files.press("ok")
    if row:
        files.choose(row)
    files.receiver.wait(1)
    assert (files.receiver.screen, files.message) == (files.screen, ("Error", f"[Errno 22] Invalid argument: '{HDD}/{name}'"))


@pytest.mark.parametrize("name, opened", [
    ("a.txt", "ZEKPreviewTextFile"), ("a.GIF", "ZEKPreviewImageFile"), (".txt", "ZEKmain"), ("README", "ZEKmain")])
def test_the_extension_chooses_the_viewer(files, name, opened):
    assert name_of(open_file(files, name)) == opened


def test_a_package_is_installed_on_request(files):
    name = f"{HOSTILE_NAMES[0]}\udce9\n.ipk"
    open_file(files, name)
    assert files.message == ("Confirm", "Would you like to install the selected file?")
    files.press("ok")
    files.receiver.settle()
    assert Path("/var/log/opkg.log").read_bytes() == os.fsencode(f"install {HDD}/{name}\n")


def test_music_whose_name_is_not_utf_8_reaches_the_player_whole(files):
    player = open_file(files, "\udce9 1%:.mp3")
    assert (name_of(player), player.service.path) == ("TubePlayer", f"{HDD}/\udce9 1%:.mp3")


@pytest.mark.parametrize("extension, script", [(".SH", "echo $((6 * 7))"), (".Py", "print(6 * 7)")])
def test_a_script_runs_in_the_console(files, extension, script):
    files.catalogue["Please wait..."] = "Un instant, s'il vous plaît"
    open_file(files, "".join(HOSTILE_NAMES) + extension, script)
    files.choose("run_script")
    files.receiver.settle()
    assert console_output(files.receiver.screen) == "Un instant, s'il vous plaît\n42\n"


@pytest.mark.parametrize("size, shown", [((20 << 20) + 1, "20.0 MiB"), (5 << 30, "5.0 GiB")])
def test_a_large_text_is_opened_only_after_a_question(files, size, shown):
    os.truncate(write(HDD / "big"), size)
    screen = files.open("big")
    files.choose("open_as_text")
    assert files.message == ("Confirm", f"This file is to big: {shown}. Are you sure? Your box may be blocked for a while")
    write(HDD / "big", "one\ntwo\n")
    files.press("ok", "down", "menu")  # the keys are the viewer's alone now
    assert (files.receiver.screen["list"].getCurrent(), files.receiver.dialog) == ("two\n", None)
    files.press("exit", "up")
    assert screen.ACTIVE_LIST.index == 0


def test_properties(files):
    write(HDD / "my.mkv" / "readme")
    screen = files.open("my.mkv", right=None)
    dialog = screen.cacheDialogFileInfo
    files.press("info")
    assert dialog.arguments == (f"{HDD}/my.mkv", True, "")
    files.press("ok", "ok", "down")
    files.choose("properties")
    assert dialog.arguments == (f"{HDD}/my.mkv/readme", True, "mkv/readme")
    files.press("exit", "right", "info")
    assert files.receiver.dialog is None


@pytest.mark.parametrize("name, extension", [
    (".profile", "profile"), ("my.Folder/ReadMe", "folder/readme"), ("Č/README", f"{HDD}/č/readme"), ("a.TXT", "txt")])
def test_the_extension_of_the_properties_is_what_follows_the_last_dot_of_the_path(files, name, extension):
    write(HDD / name)
    folder, _, file = name.rpartition("/")
    screen = files.open(folder or file, right=None)
    if folder:
        files.press("ok")
        files.select(file)
    files.press("info")
    assert (screen.extension, screen.cacheDialogFileInfo.arguments) == (extension, (str(HDD / name), True, extension))


def test_a_media_file_offers_the_report_and_its_tool(start):
    files = FileManager(start(without=["mediainfo"]))
    write(HDD / "clip.MKV")
    files.open("clip.MKV")
    files.press("info")
    files.choose("get_regular_file_info")
    assert files.receiver.dialog.arguments == (f"{HDD}/clip.MKV", True, "mkv")
    files.press("exit", "info")
    files.choose("get_metadata_file_info")
    assert files.message == ("Information", "It seems you do not have MediaInfo library installed. Proceed with install?")
    files.press("ok")
    files.receiver.settle()
    files.press("exit", "info")
    files.choose("get_metadata_file_info")
    assert files.receiver.screen.movie_path_filename == f"{HDD}/clip.MKV"


@pytest.mark.parametrize("extension", [".ZIP", ".tar.gz", ".7z", ".rar"])
def test_an_archive_of_any_name_is_previewed_and_unpacked(files, extension):
    files.catalogue["Extracting, please wait..."] = "L'extraction"
    archive, target = HDD / ("".join(HOSTILE_NAMES) + extension), USB / HOSTILE_NAMES[0]
    samples.write_archive(archive)
    target.mkdir()
    files.open(archive.name, right=f"{target}/")
    files.press("ok")
    files.choose("kompresija_preview_files")
    assert "packed.txt" in files.receiver.dialog["body"].getText()
    files.press("ok", "ok")
    files.choose("kompresija_extract_to_target_folder")
    files.receiver.settle()
    assert files.receiver.screen is files.screen and files.message == ("Information", "Finished")
    assert (files.rows("right"), tree(HDD), os.listdir("/tmp")) == (["packed.txt"], [archive.name], [])


@pytest.mark.parametrize("where, folder", [("source", HDD), ("tmp", Path("/tmp")), ("root", Path("/")), ("target", None)])
def test_the_rows_of_the_archive_menu(files, where, folder):
    samples.write_archive(HDD / "a.zip", f"{where}.txt")
    files.open(left=None, right=f"{HDD}/")
    files.press("right", "down", "ok")
    assert [label for label, _key in files.menu[1:3]] == ["Extract to source folder    --->", "<---    Extract to target folder"]
    files.choose(f"kompresija_extract_to_{where}_folder")
    files.receiver.settle()
    assert (folder / f"{where}.txt").exists() if folder else files.message is None


@pytest.mark.parametrize("name, other, folder", [
    ("a[1].zip", "a1.zip", ""), ("a?.7z", "a1.7z", ""), ("a?.7z", "a1.7z", "x*y"), ("a?.rar", "a1.rar", "")])
def test_no_name_is_a_pattern(files, name, other, folder):
    samples.write_archive(HDD / other, "wrong")
    samples.write_archive(HDD / name, "right")
    (USB / folder).mkdir(exist_ok=True)
    files.open(name, right=f"{USB / folder}/")
    files.press("ok")
    files.choose("kompresija_extract_to_target_folder")
    files.receiver.settle()
    assert (tree(USB), files.message) == ([folder, f"{folder}/right"] if folder else ["right"], ("Information", "Finished"))


def test_a_rar_tool_is_shown_one_archive_and_finds_its_next_volume(files):
    samples.write_archive(HDD / "a1.part1.rar", "wrong")
    samples.write_archive(HDD / "a?.part1.rar", "right")
    write(HDD / "a?.part2.rar", "the rest")
    files.open("a?.part1.rar")
    files.press("ok")
    files.choose("kompresija_extract_to_target_folder")
    files.receiver.settle()
    [call] = map(json.loads, Path("/var/log/unrar.log").read_text().splitlines())
    assert (call["opened"], call["next volumes"]) == ([f"{HDD}/a?.part1.rar"], [f"{HDD}/a?.part2.rar"])
    assert (tree(USB), os.listdir("/tmp")) == (["right"], [])


@pytest.mark.parametrize("name", ["a.zip", "a.tar.gz", "a.7z"])
def test_a_damaged_archive_is_no_success(files, name):
    samples.write_archive(HDD / name, content=os.urandom(9000))
    open_file(files, name, (HDD / name).read_bytes()[:4000])
    files.choose("kompresija_extract_to_target_folder")
    files.receiver.settle()
    assert (name_of(files.receiver.screen), files.message) == ("Console", ("Error", "Extraction failed."))
    files.press("exit", "ok")
    assert files.receiver.screen is files.screen and (files.message, os.listdir("/tmp")) == (None, [])


@pytest.mark.parametrize("name, options, full, asked", [
    ("a.zip", {}, True, "write error (disk full?).  Continue? (y/n/^C)"),
    ("a.zip", {"password": "secret"}, False, "unable to get password"),
    ("a.7z", {"password": "secret"}, False, "Enter password"),
    ("a.rar", {"password": "secret"}, False, "Enter the password"),
    ("a.part1.rar", {"goes_on": True}, False, "Insert the disk with"),
], ids=["zip onto a full disk", "zip with a password", "7z with a password", "rar with a password",
        "rar without its next volume"])
def test_a_tool_that_asks_gets_no_answer_and_the_extraction_fails(files, name, options, full, asked):
    samples.write_archive(HDD / name, content=os.urandom(65536), **options)
    if full:
        fill_disk(USB)
    files.open(name)
    files.press("ok")
    files.choose("kompresija_extract_to_target_folder")
    files.receiver.settle()
    assert (name_of(files.receiver.screen), files.message) == ("Console", ("Error", "Extraction failed."))
    assert asked in files.receiver.screen["body"].getText()
    files.press("exit", "ok")
    assert files.receiver.screen is files.screen and (files.message, os.listdir("/tmp")) == (None, [])


def test_a_cancelled_extraction_leaves_what_it_unpacked_and_nothing_else(files):
    samples.write_archive(HDD / "a?.part1.rar", "right")
    write(HDD / "a?.part2.rar", "the rest")
    stuck = '#!/bin/sh\necho partly > "$3/partly.txt"\nexec sleep 300\n'  # x ARCHIVE TARGET -o+
    with changed("/usr/bin/unrar", stuck):
        files.open("a?.part1.rar")
        files.press("ok")
        files.choose("kompresija_extract_to_target_folder")
        files.receiver.wait_until(lambda: (USB / "partly.txt").exists())
        files.press("red", "up", "ok")
        files.receiver.settle()
        assert (files.receiver.screen, files.message, files.rows("right")) == (files.screen, None, ["partly.txt"])
        assert (os.listdir("/tmp"), tree(HDD)) == ([], ["a?.part1.rar", "a?.part2.rar"])
    files.press("ok")  # the file manager takes keys again
    files.choose("kompresija_extract_to_target_folder")
    files.receiver.settle()
    assert (files.message, files.rows("right")) == (("Information", "Finished"), ["partly.txt", "right"])


@pytest.mark.parametrize("name, key, look, seen", [
    ("\udce9.txt", "ok", lambda receiver: receiver.screen.getTitle(), "\ufffd.txt"),
    ("\udce9.png", "ok", lambda receiver: receiver.screen["mBackdrop"].instance.picture.content, png(80, 60)),
    ("\udce9", "info", lambda receiver: receiver.dialog.arguments, (f"{HDD}/\udce9", True, f"{HDD}/\ufffd")),
], ids=["text", "picture", "info"])
def test_a_name_that_is_not_utf_8_opens_as_any_other(files, name, key, look, seen):
    write(HDD / name, png(80, 60))
    files.open(name)
    files.press(key)
    files.receiver.wait(20)
    assert look(files.receiver) == seen
