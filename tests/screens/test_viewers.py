import contextlib
import os
import subprocess
from pathlib import Path

import pytest
from support import (HDD, HOSTILE_NAMES, IMAGE, NO_THREAD, PEAKS_TELL, SANITIZED, USB, changed, descriptors_used_up, fill_disk,
                     measured_in_child, place_of, png, threads_used_up, write)

from simulator import samples


def open_picture(files, path):
    return files.receiver.session.open(files.main.ZEKPreviewImageFile, str(path))


def labels(viewer):
    return viewer["name"].getText(), viewer["count"].getText()


def test_stepping_through_a_folder_from_the_opened_picture(files):
    for name in ("a.png", "PHOTO.JPG", "b.jpeg", "c.png", "nodotgif", "no.tif"):
        write(HDD / name, png(801, 601))
    names = [name for name in os.listdir(HDD) if name != "no.tif"]
    viewer = open_picture(files, HDD / names[2])
    assert (labels(viewer), place_of(viewer["mBackdrop"])) == ((names[2], "3 of 5"), (560, 240, 801, 601))
    assert viewer["pic_left"].instance.picture and viewer["pic_right"].instance.picture
    for key, index in [("right", 3), ("right", 4), ("right", 0), ("left", 4)]:
        files.press(key)
        files.receiver.wait(20)  # the names that the loader does not take go to the decoder
        assert labels(viewer) == (names[index], f"{index + 1} of 5")
        assert viewer["mBackdrop"].instance.picture.path == f"{HDD}/{names[index]}"
    files.press("ok")
    assert labels(open_picture(files, HDD / "no.tif")) == ("no.tif", "1 of 5")


@pytest.mark.parametrize("name, stretch", [("a.GIF", False), ("a.png", True)])
def test_the_hosts_decoder_scales_what_is_not_shown_at_its_own_size(files, name, stretch):
    files.settings.stretchImages.value = stretch
    viewer = open_picture(files, write(HDD / name, png(80, 60)))
    assert viewer.picload.parameters == (1920, 1080, 1, 1, True, 1, "#00000000")
    files.receiver.wait(20)
    assert viewer["mBackdrop"].instance.picture.path == f"{HDD}/{name}"
    assert (place_of(viewer["mBackdrop"]), viewer["pic_left"].instance.picture) == ((0, 0, 1920, 1080), None)


def test_the_decoder_is_given_the_place_of_the_last_picture_shown_at_its_own_size(files):
    write(HDD / "b.gif", png(80, 60))
    viewer = open_picture(files, write(HDD / "a.png", png(800, 600)))
    files.press("right")
    assert viewer.picload.parameters[:2] == (800, 600)
    files.receiver.wait(20)
    assert (place_of(viewer["mBackdrop"]), viewer["mBackdrop"].instance.picture.path) == ((560, 240, 800, 600), f"{HDD}/b.gif")


@pytest.mark.parametrize("name", ["IMG_0001.JPG", "a.jpeg", "b.PNG", "c\udce9.png", "d\udce9.jpeg"])
def test_a_picture_that_the_loader_cannot_take_by_its_name_is_decoded_at_its_own_size(files, name):
    path = write(HDD / name, png(800, 600))
    viewer = open_picture(files, path)
    files.receiver.wait(20)
    assert place_of(viewer["mBackdrop"]) == (560, 240, 800, 600)
    shown = viewer["mBackdrop"].instance.picture
    assert (shown.path.startswith("/tmp/") if "\udce9" in name else shown.path == str(path)) and shown.content == path.read_bytes()
    if "jpeg" in name or "JPG" in name or "PNG" in name:
        assert viewer.picload.parameters[:2] == (800, 600)
    files.press("ok")
    assert (files.receiver.screen, os.listdir("/tmp")) == (None, [])


def test_a_picture_that_the_decoder_cannot_take_shows_the_blank(files):
    viewer = open_picture(files, write(HDD / "a.jpeg", png(80, 60)))
    viewer.picload.getData = lambda: None
    files.receiver.wait(20)
    assert viewer["mBackdrop"].instance.picture.path.endswith("/skin/images/blank.png")


@pytest.mark.parametrize("make", [os.mkdir, os.mkfifo, lambda path: write(path, png(8, 8)[:20])],
                         ids=["folder", "pipe", "cut off"])
def test_a_picture_that_cannot_be_shown_gives_a_notice(files, make):
    make(HDD / "bad\udce9.png")
    write(HDD / "good.png", png(8, 8))
    viewer = open_picture(files, HDD / "bad\udce9.png")
    for keys in ([], ["left", "left"], ["right", "right"]):
        files.press(*keys)
        assert files.message[0] == "Error" and labels(viewer)[0] == "bad\ufffd.png"
        assert viewer["mBackdrop"].instance.picture.path.endswith("/skin/images/blank.png")
        files.press("exit")
        assert files.message is None
    files.press("exit")
    assert files.receiver.screen is None


@pytest.mark.parametrize("name, stretch, keys", [
    ("pipe.gif", False, []), ("pipe.BMP", False, []), ("pipe.png", True, []),  # the decoder's
    ("pipe.gif", False, ["right"]), ("pipe.jpg", True, ["right"]),
])
def test_a_fifo_under_a_pictures_name_is_refused_before_the_host_opens_it(files, name, stretch, keys):
    """The host would open it on its event loop, which a FIFO that nothing writes blocks for ever."""
    files.settings.stretchImages.value = stretch
    os.mkfifo(HDD / name)
    write(HDD / "a.png", png(8, 8))
    viewer = open_picture(files, HDD / ("a.png" if keys else name))
    files.receiver.wait(20)
    files.press(*keys)
    files.receiver.wait(20)
    assert files.message == ("Error", f"[Errno 22] Invalid argument: '{HDD}/{name}'") and labels(viewer)[0] == name
    assert viewer["mBackdrop"].instance.picture.path.endswith("/skin/images/blank.png")
    files.press("exit", "right")  # and the decoder takes the next picture
    files.receiver.wait(20)
    assert (files.message, viewer["mBackdrop"].instance.picture.path) == (None, f"{HDD}/a.png")


def shown(viewer):
    picture = viewer["mBackdrop"].instance.picture
    return labels(viewer), place_of(viewer["mBackdrop"]), picture and os.path.basename(picture.path)


@pytest.mark.parametrize("names", [
    ["a.gif", "b.gif", "c.gif"],  # scaled by the decoder
    ["a.jpeg", "b.jpeg", "c.jpeg"],  # decoded at their own size
    ["a.png", "b.gif", "c.png"],  # and one loaded while the decoder is still at work
])
def test_keys_pressed_at_once_show_what_they_show_with_a_pause(files, names):
    """The host's decoder runs one decode at a time, and a start while one runs loses both."""
    for number, name in enumerate(names):
        write(HDD / name, png(400 + number, 300))
    order = os.listdir(HDD)
    results = []
    for pause in (20, 0):
        viewer = open_picture(files, HDD / order[0])
        files.receiver.wait(50)
        files.press("right")
        files.receiver.wait(pause)
        files.press("right")
        files.receiver.wait(50)
        results.append(shown(viewer))
        files.press("ok")
        files.receiver.wait(50)
    assert results[0] == results[1] and results[0][2] == order[2]


def test_stepping_quickly_through_pictures_with_a_cut_one_among_them(files):
    """Each call back's picture is taken, a cut one's too, else the host's decoder takes no other."""
    contents = {"a.gif": png(400, 300), "b.gif": png(401, 300)[:33], "c.bmp": png(402, 300), "d.png": png(403, 300)}
    for name, content in contents.items():
        write(HDD / name, content)
    order = os.listdir(HDD)
    files.settings.stretchImages.value = True
    viewer = open_picture(files, HDD / order[0])
    index = 0
    for presses, pause in [(1, 50), (1, 50), (3, 0), (2, 5), (1, 50), (5, 3), (4, 11), (2, 0)]:
        for _ in range(presses):
            files.press("right")
            files.receiver.wait(pause)
        index = (index + presses) % len(order)
        files.receiver.wait(50)
        expected = "blank.png" if order[index] == "b.gif" else order[index]
        assert shown(viewer)[0::2] == ((order[index], f"{index + 1} of 4"), expected)


@pytest.mark.parametrize("content", [b"GIF89a", b"RIFF\0\0\0\0WEBPVP8 " if IMAGE == 1 else b"GIF89a\0\0",
                                     b"not a picture at all"], ids=["too short", "unknown kind", "no picture"])
def test_a_picture_that_the_decoder_refuses_shows_the_blank_under_its_name(files, content):
    write(HDD / "a.gif", png(80, 60))
    write(HDD / "b.gif", content)
    viewer = open_picture(files, HDD / "a.gif")
    files.receiver.wait(20)
    files.press("right" if os.listdir(HDD)[1] == "b.gif" else "left")
    files.receiver.wait(20)
    assert labels(viewer)[0] == "b.gif" and viewer["mBackdrop"].instance.picture.path.endswith("/skin/images/blank.png")


def test_a_picture_too_large_for_its_own_size_is_decoded_for_the_widget(files):
    """A phone's photo of 64 megapixels; one of 64,000,000 pixels is still shown at its own size."""
    viewer = open_picture(files, write(HDD / "phone.png", png(9248, 6936)))
    assert viewer.picload.parameters[:2] == (1920, 1080)
    files.receiver.wait(20)
    assert (files.message, shown(viewer)) == (None, (("phone.png", "1 of 1"), (0, 0, 1920, 1080), "phone.png"))
    viewer = open_picture(files, write(HDD / "most.png", png(8000, 8000)))
    assert (files.message, shown(viewer)[1:]) == (None, ((0, 0, 8000, 8000), "most.png"))


@pytest.mark.parametrize("name", ["a.gif", "a.jpeg"])
def test_a_viewer_left_at_once_takes_no_call_back(files, name):
    """As the viewer closes its decoder goes, and with it the decode; a decoder that something else
    still holds calls back all the same, to the closed screen."""
    write(HDD / name, png(80, 60))
    for held in (False, True):
        viewer = open_picture(files, HDD / name)
        decoder = viewer.picload if held else None
        files.press("ok")
        files.receiver.wait(50)
        assert files.receiver.screen is None and (decoder is None or decoder.getData() is not None)  # left to it


def test_a_missing_picture_leaves_the_screen_empty(files):
    viewer = open_picture(files, HDD / "gone.png")
    files.press("left", "right")
    assert labels(viewer) == ("", "")


def open_report(files, path):
    return files.receiver.session.open(files.main.ZEKMediaInfo, str(path))


def test_a_report_without_a_thread_for_its_run_tells_so_and_changes_nothing(files):
    samples.write_tone(HDD / "a.wav")
    with threads_used_up():
        report = open_report(files, HDD / "a.wav")
        waiting = report["details"].getText()
        for key in ("ok", "green", "ok"):
            files.receiver.settle()
            if key == "ok":
                box = files.receiver.screen
                assert (box.type, box.text) == (box.TYPE_ERROR, NO_THREAD)
            files.press(key)
    assert files.receiver.screen is report and report["details"].getText() == waiting and not report["key_green"].getText()
    assert os.listdir(HDD) == ["a.wav"]
    files.press("blue")
    files.receiver.settle()
    assert report["key_blue"].getText() == "To .TXT" and sorted(os.listdir(HDD)) == ["a.wav", "a.wav.MEDIAINFO.txt"]


def test_the_media_report_is_shown_and_saved_in_three_formats(files):
    path = HDD / f"{HOSTILE_NAMES[0]}č.wav"
    samples.write_tone(path)
    report = open_report(files, path)
    assert report["details"].getText().endswith("cpu, etc...\nPlease be patient...") and not report["key_green"].getText()
    files.press("green", "yellow", "blue", "blue")  # while the first run is under way
    files.receiver.settle()
    assert files.receiver.screen is report and "PCM" in report["details"].getText() and report["key_blue"].getText() == "To .TXT"
    for suffix, options in (("html", ["--Output=HTML"]), ("xml", ["--Output=XML"]), ("txt", [])):
        subprocess.run(["mediainfo", path, *options, "--Logfile=/tmp/own"], check=True, capture_output=True)
        assert (HDD / f"{path.name}.MEDIAINFO.{suffix}").read_bytes() == Path("/tmp/own").read_bytes()  # as the tool writes it
    assert len(os.listdir(HDD)) == 4


@pytest.mark.parametrize("spoiled, cause", [
    (lambda: contextlib.nullcontext(fill_disk()), "[Errno 28] No space left on device: '{}'"),
    (lambda: contextlib.nullcontext(os.chmod(USB, 0o555)), "[Errno 13] Permission denied: '{}'"),
    (lambda: changed("/usr/bin/mediainfo", "#!/bin/sh\necho\n"), "The tool gave no report.")],
    ids=["full disk", "read-only disk", "no report"])
def test_a_report_that_cannot_be_saved_is_told_and_the_last_one_stays(files, spoiled, cause):
    samples.write_tone(USB / "tone.wav")
    saved = write(USB / "tone.wav.MEDIAINFO.txt", "the last report")
    report = open_report(files, USB / "tone.wav")
    files.receiver.settle()
    with spoiled():
        files.press("blue")
        files.receiver.settle()
    box = files.receiver.screen
    assert (box.type, box.text) == (box.TYPE_ERROR, "The report could not be saved.\n" + cause.format(saved))
    assert saved.read_text() == "the last report" and not [name for name in os.listdir(USB) if name.startswith(".")]
    assert report["key_blue"].getText() == "To .TXT"
    files.press("ok")  # one press, one run: no second box waits under this one
    assert files.receiver.screen is report


@pytest.mark.parametrize("target", ["/home/root/.profile", "/home/root/.unborn"])
def test_a_report_replaces_a_link_planted_at_its_name(files, target):
    profile = write(Path("/home/root/.profile"), "keep")
    samples.write_tone(USB / "clip.wav")
    planted = USB / "clip.wav.MEDIAINFO.txt"
    planted.symlink_to(target)
    open_report(files, USB / "clip.wav")
    files.receiver.settle()
    files.press("blue")
    files.receiver.settle()
    assert not planted.is_symlink() and "PCM" in planted.read_text()
    assert profile.read_text() == "keep" and not Path("/home/root/.unborn").exists()


def test_a_tool_that_cannot_start_is_told(files):
    samples.write_tone(USB / "clip.wav")
    if SANITIZED:
        with changed("/usr/bin/sh", None):
            os.chmod(USB, 0o555)
            open_report(files, USB / "clip.wav")
            files.receiver.settle()
            files.press("blue")
            files.receiver.settle()
            os.chmod(USB, 0o755)
    with descriptors_used_up():
        report = open_report(files, USB / "clip.wav")
        files.receiver.settle()
        files.press("blue")
        files.receiver.settle()
    box = files.receiver.screen
    assert report["details"].getText() == "[Errno 24] Too many open files"
    assert (box.type, box.text) == (
        box.TYPE_ERROR, f"The report could not be saved.\n[Errno 24] Too many open files: '{USB}/clip.wav.MEDIAINFO.txt'")


@pytest.mark.parametrize("tool, shown", [
    ("printf 'Name\\t\\t  : \\351'", "Name:: \ufffd"), ("echo out; echo unreadable >&2; exit 1", "unreadable\n")])
def test_any_output_of_the_tool_ends_the_waiting(files, tool, shown):
    with changed("/usr/bin/mediainfo", f"#!/bin/sh\n{tool}\n"):
        report = open_report(files, HDD / "a.mkv")
        files.receiver.settle()
    assert (report["details"].getText(), report["key_green"].getText()) == (shown, "To .HTML")


def test_up_and_down_turn_the_pages_of_the_report(files):
    with changed("/usr/bin/mediainfo", "#!/bin/sh\nseq 100\n"):
        details = open_report(files, HDD / "a.mkv")["details"]
        files.press("down")  # the waiting text has one page
        assert details.first_line == 0
        files.receiver.settle()
    files.press("down", "down")
    turned = details.first_line
    files.press("up")
    assert turned > 0 and details.first_line == turned // 2


def test_a_report_that_ends_after_its_screen_is_dropped(files):
    details = open_report(files, HDD / "a.mkv")["details"]
    files.press("red")
    files.receiver.settle()
    assert files.receiver.screen is None and details.getText().startswith("Getting detailed")


# The tool writes one line of 96 MB, as its XML report does for a tag of 16,000,000 quotes.
HUGE_REPORT = """
import os, time
os.remove("/usr/bin/mediainfo")
with open("/usr/bin/mediainfo", "w") as tool:
    tool.write("#!/bin/sh\\nprintf 'General\\\\nComment : '; head -c 96000000 /dev/zero | tr '\\\\0' '&'; echo\\n")
os.chmod("/usr/bin/mediainfo", 0o755)
longest, advance = 0, receiver.advance
def timed(milliseconds):
    global longest
    began = time.monotonic()
    advance(milliseconds)
    longest = max(longest, time.monotonic() - began)
receiver.advance = timed
report = receiver.session.open(main.ZEKMediaInfo, "/media/hdd/a.mp3")
receiver.settle()
receiver.press("yellow", "yellow", "yellow")
receiver.settle()
result = [longest, report["details"].getText(), os.path.getsize("/media/hdd/a.mp3.MEDIAINFO.xml")]
"""


def test_a_huge_report_is_cut_at_a_line_end(receiver):
    rise, (longest, shown, saved), _ = measured_in_child(HUGE_REPORT)
    print(f"peak rise {rise / 1024:.1f} MiB, longest step of the event loop {longest:.3f} s")
    assert shown == "General\nThe report is cut here: it is longer than 1 MiB.\n"
    assert saved == len("General\nComment : ") + 96000000  # the file is not cut, but for the last line end
    assert rise <= 128 << 10 or not PEAKS_TELL
