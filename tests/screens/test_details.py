import contextlib
import json
import os
import shutil
import subprocess
import struct
import threading
import zlib
from pathlib import Path

import pytest
from support import (BLUE, FAVOURITES, HDD, MOVIES, NO_THREAD, PEAK_FROM_HERE, PEAKS_TELL, USB, WHITE, Movies, cut_off,
                     descriptors_used_up, fill_disk, jpeg_size, module, name_of, place_of, png, silent, switched_off, threads_used_up, uninstall,
                     web_interface, write)

from simulator.web import Reply
from simulator.web.catalogue import TITLES
from simulator.web.services import title_record

LIGHTHOUSE, SALT_ROAD, FERRY, BARE = TITLES
KEY = "api_key=simulator-key"


def open_with(movies, title_id, **changes):
    movies.web.answers["/title/.*"] = title_record(None, title_id) | changes
    return movies.open_title(title_id)


def texts(screen, *keys):
    return [screen[key].getText() for key in keys]


def picture(screen, key):
    shown = screen[key].instance.picture
    return shown and os.path.basename(shown.path)


def slots(screen, key):
    return [screen[f"{key}{slot}"] for slot in range(1, 6)]


def fill_requests(movies):
    return [each for each in movies.web.requests if not each.target.startswith("/title/")]


def test_a_movie_fills_the_screen_over_one_connection_a_host(movies):
    write(Path("/tmp/zidurir/stale.jpg"))
    screen = movies.open_title(FERRY)
    assert texts(screen, "mTitle", "mDirector", "mRating", "mYear") == [
        f"{BLUE}Night Ferry{WHITE} (2011)", f"{BLUE}Director: {WHITE}Owen Brandreth, Lidija Šarlić",
        f"{BLUE}Rating: {WHITE}7.1 (9,377 votes)", ""]
    assert [label.getText() for label in slots(screen, "mActors")] == [
        "Tomas Ekwall", " Mara Velden", " Jun Okabe-Reyes", " Ines Carraway", "Owen Brandreth"]
    assert [getattr(screen, f"mActorID{slot}") for slot in range(1, 6)] == [2, 1, 4, 3, 6]
    assert (movies.plugin.tmbdID, movies.plugin.mDirector) == ("103", "Owen Brandreth")
    assert [jpeg_size(screen[key].instance.picture.content) for key in ("mCover", "mActorsPic5", "mBackdrop")] == [
        (557, 832), (225, 320), (1920, 1080)]
    assert sorted(os.listdir("/tmp/zidurir")) == [
        "backdrop_slika.jpg", "cover.jpg", *[f"glumac{slot}_slika.jpg" for slot in range(1, 6)]]

    targets = [each.target for each in fill_requests(movies)]
    assert targets[:4] + targets[-2:] == [
        "/t/p/original/ferry-poster.jpg", f"/3/movie/{FERRY}/videos?{KEY}", f"/3/search/person?{KEY}&query=Tomas%20Ekwall",
        "/t/p/w185/person2.jpg", f"/3/movie/{FERRY}?{KEY}", "/t/p/w1280/ferry-backdrop.jpg"]
    assert (len(targets), len({each.connection for each in fill_requests(movies)})) == (14, 2)


def test_a_picture_replaces_a_link_planted_at_its_name(movies):
    """The picture folder has a name that anyone can know, and a link may appear in it at any time."""
    profile, cover = write(Path("/home/root/.profile"), "keep"), Path("/tmp/zidurir/cover.jpg")
    body = png(600, 900)

    def plant_and_answer(connection):
        cover.symlink_to(profile)
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)

    movies.web.answers["/t/p/original/ferry-poster.jpg"] = plant_and_answer
    movies.open_title(FERRY)
    assert profile.read_text() == "keep" and not cover.is_symlink() and cover.stat().st_size > 0


@pytest.mark.parametrize("planted", ["before, to stay", "after"])
def test_no_picture_goes_where_a_link_at_the_picture_folder_leads(movies, console, planted):
    """Anyone may make the link in /tmp before the plug-in makes its folder there."""
    pictures, elsewhere = Path("/tmp/zidurir"), HDD / "movie"
    elsewhere.mkdir()
    if planted == "after":
        screen = movies.open_title(FERRY)
        shutil.rmtree(pictures)
        pictures.symlink_to(elsewhere)
        screen.openBackdrop()
        assert movies.do()["mBackdrop"].instance.picture is not None
        assert not pictures.is_symlink() and os.listdir(pictures) == ["backdrop_slika.jpg"]
    else:
        pictures.symlink_to(elsewhere)
        Path("/tmp").chmod(0o555)  # so that the link cannot be removed
        try:
            screen = movies.open_title(FERRY)
        finally:
            Path("/tmp").chmod(0o755)
        assert picture(screen, "mCover") == "nocover.jpg" and pictures.is_symlink()
        assert "ZIZaZEK: no pictures can be kept: [Errno 13] Permission denied: '/tmp/zidurir'" in console.text
    assert os.listdir(elsewhere) == []


@pytest.mark.parametrize("known, lookup", [(None, [f"/3/find/{SALT_ROAD}?{KEY}&external_source=ziza_id"]), ("202", [])])
def test_a_series_shows_its_creator(movies, known, lookup):
    screen = open_with(movies, SALT_ROAD, tmdb=known)
    assert texts(screen, "mDirector", "mActors4", "mActors5") == [f"{BLUE}Created by: {WHITE}Owen Brandreth", "", "Owen Brandreth"]
    assert (picture(screen, "mActorsPic4"), screen.mActorID5) == ("defaultuser.png", 6)
    assert [each.target for each in fill_requests(movies) if each.target.startswith(("/3/find", "/3/tv"))] == [
        *lookup, f"/3/tv/202?{KEY}&append_to_response=videos", f"/3/tv/202/images?{KEY}"]


def test_a_title_of_which_little_is_known_asks_for_nothing(movies):
    screen = movies.open_title(BARE)
    assert [picture(screen, key) for key in ("mCover", "mActorsPic1", "mBackdrop")] == ["nocover.jpg", "defaultuser.png", None]
    assert fill_requests(movies) == []
    movies.do("up", "ok")
    assert movies.message == ("Actor info", "Sorry, no info for this actor.")
    movies.do("right", "right", "right", "ok")
    assert movies.message == ("Director info", "Sorry, no info for this director.")


@pytest.mark.parametrize("path, answer", [
    *[("/3/.*", answer) for answer in (b"not JSON", [], {"results": [{"profile_path": None}], "id": 101}, cut_off)],
    *[("/t/p/.*", answer) for answer in (
        Reply(png(8, 8), 404), b"not a picture", png(8001, 8000), cut_off, png(8, 8) + bytes(16 << 20))],
], ids=["not JSON", "a list", "null", "cut-off answer", "status", "no picture", "huge", "cut-off picture", "too large"])
def test_whatever_fails_the_rest_still_fills(movies, path, answer):
    movies.web.answers[path] = answer
    screen = open_with(movies, LIGHTHOUSE, actors="Mara Velden,b,c,d,e,f,g", plot="half a pair \ud83d")
    assert [picture(screen, key) for key in ("mCover", "mActorsPic1", "mBackdrop")] == [
        "cover.jpg" if path == "/3/.*" else "nocover.jpg", "defaultuser.png", None]
    assert texts(screen, "mActors5", "mExtra") == ["Lidija Šarlić", "Similar"] and not hasattr(screen, "mActorID1")


def deep_png(width, height):
    """16 bits of red, green, blue and alpha, all zero: few bytes, and 8 for each pixel to decode."""
    def chunk(kind, content):
        return struct.pack(">I", len(content)) + kind + content + struct.pack(">I", zlib.crc32(kind + content))

    packer, row = zlib.compressobj(9), bytes(1 + 8 * width)
    rows = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    header = struct.pack(">IIBBBBB", width, height, 16, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", rows) + chunk(b"IEND", b"")


def test_a_fill_decodes_no_more_pictures_than_it_may_spend_on(movies):
    deep = deep_png(3000, 3000)  # 72 MB decoded: one fits into the 96 MiB of a fill, two do not
    movies.web.answers |= {"/t/p/original/ferry-poster.jpg": deep, "/t/p/w185/person2.jpg": deep}
    screen = movies.open_title(FERRY)
    assert [picture(screen, key) for key in ("mCover", "mActorsPic1", "mActorsPic2", "mBackdrop")] == [
        "cover.jpg", "defaultuser.png", "glumac2_slika.jpg", "backdrop_slika.jpg"]
    assert jpeg_size(screen["mCover"].instance.picture.content) == (557, 832)
    assert not hasattr(screen, "mActorID1") and screen.mActorID2 == 1


def test_a_silent_database_holds_a_fill_up_for_three_requests(movies):
    movies.web.answers["/3/.*"] = silent
    screen = movies.open_title(LIGHTHOUSE)
    asked = [each for each in movies.web.requests if each.target.startswith("/3/")]
    assert len(asked) in (3, 4)  # of seven: 10 seconds each, 30 in all, and a millisecond may be left
    assert picture(screen, "mActorsPic5") == "defaultuser.png"


def test_outside_values_cannot_redirect_a_request(movies):
    poster = write(HDD / "private.png", png(8, 8))
    movies.web.answers["/title/.*"] = title_record(None, LIGHTHOUSE) | {"poster": f"file://{poster}", "actors": "a&b=c#"}
    screen = movies.open_title("tt/../x?y")
    assert picture(screen, "mCover") == "nocover.jpg"
    first, second, *_rest = fill_requests(movies)
    assert first.target.replace("%2E", ".") == f"/3/movie/tt%2F..%2Fx%3Fy/videos?{KEY}" and second.query["query"] == "a&b=c#"


def test_neither_poster_nor_trailer_leads_to_the_receiver_itself(movies, console):
    power_off = web_interface(movies.web)
    screen = open_with(movies, FERRY, poster=power_off, trailer=power_off)
    assert picture(screen, "mCover") == "nocover.jpg"
    assert movies.do("ok") is screen and movies.message == ("No trailer found. ", "Night Ferry (2011)")
    assert not switched_off(movies.web)
    assert f"ZIZaZEK - a trailer whose address leads to the receiver itself is not played: {power_off}\n" in console.text


def test_resizing_reads_png_and_leaves_damage_alone(movies, console):
    resize = movies.open_title(BARE).resizePic
    good, bad = write(HDD / "good.jpg", png(30, 20)), write(HDD / "bad.jpg", b"\xff\xd8\xff\xc0" + bytes(range(1, 99)))
    for path in (good, bad, HDD / "missing.jpg"):
        resize(str(path), 225, 320)
    assert (jpeg_size(good.read_bytes()), len(bad.read_bytes())) == ((225, 320), 102)
    for path in (bad, HDD / "missing.jpg"):
        assert f"ZIZaZEK - cannot scale '{path}' to 225×320: " in console.text


def test_the_focus_and_the_keys(movies, monkeypatch):
    credit, credits = movies.plugin.ZIDurirMoiveInfo.credit, []
    monkeypatch.setattr(movies.plugin.ZIDurirMoiveInfo, "credit", lambda self: credits.append(credit(self)))
    screen = movies.open_title(LIGHTHOUSE)
    for keys, place, hint in [
        (["left"] * 3, (638, 882, 225, 101), "up/ok for actor"), (["right", "up"], (886, 398, 225, 76), "down/ok for movie"),
        (["right"] * 5 + ["down"], (1640, 882, 225, 101), "up/ok for actor"),
    ]:
        movies.press(*keys)
        assert (place_of(screen["selectionMark"]), screen["description"].getText()) == (place, f"Press {hint} Info")
    movies.press("info")
    assert movies.message == ("ZIZa-ZEK v.1.0\n", "Made by the ZIZa-ZEK developers for Kelo9") and len(credits) == 1
    assert movies.do("exit") is screen  # only the notice goes
    assert movies.do("exit") is None


@pytest.mark.parametrize("title_id", [LIGHTHOUSE, BARE])
def test_a_screen_acts_on_its_own_title_after_another_was_on_top(movies, title_id):
    title = TITLES[title_id]
    name, database_id = f"{title['title']} ({title['year']})", "101" if title_id == LIGHTHOUSE else ""
    backdrop = movies.open_title(title_id)["mBackdrop"].instance.picture
    movies.open_title(FERRY)
    movies.do("stop")

    assert movies.do("left", "ok").arguments == (database_id, title["type"])
    viewer = movies.do("exit", "right", "right", "ok")
    shown = viewer["mBackdrop"].instance.picture
    assert (shown and shown.content) == (backdrop and backdrop.content)
    movies.do("blue", "right", "ok")
    assert (movies.message, FAVOURITES.read_text()) == ((name, "was added to the favorites"), f"{name}={title_id}\n")
    assert movies.do("right", "ok").arguments == (database_id, title["title"], title["type"])
    movies.press("exit", "left", "left", "left", "ok")
    assert movies.message[1] == name


def test_the_backdrop_viewer_centres_its_picture(movies):
    viewer = movies.receiver.session.open(movies.plugin.ZIDurirMainBackdrop, write(HDD / "a.jpg", png(1281, 721)))
    assert place_of(viewer["mBackdrop"]) == (320, 180, 1281, 721)


def test_the_backdrop_viewer_leaves_a_fifo_unshown(movies):
    os.mkfifo(HDD / "a.jpg")
    viewer = movies.receiver.session.open(movies.plugin.ZIDurirMainBackdrop, str(HDD / "a.jpg"))
    movies.do()
    assert movies.receiver.screen is viewer and picture(viewer, "mBackdrop") is None


def test_a_favourite_is_added_once(movies):
    write(FAVOURITES, f"Other (2000)={FERRY}7")
    open_with(movies, FERRY, title="Two\nlines")
    movies.do("right", "right", "ok", "ok")
    assert movies.receiver.dialog.message[::2] == (3000, "already exists in favorites")
    assert FAVOURITES.read_text() == f"Other (2000)={FERRY}7\nTwo lines (2011)={FERRY}\n"


@pytest.mark.parametrize("exists", [True, False])
def test_a_favourite_that_cannot_be_added_changes_nothing(movies, console, exists):
    FAVOURITES.symlink_to(write(USB / "favourites", "A=tt1") if exists else USB / "favourites")
    fill_disk()
    movies.open_title(FERRY)
    box = movies.do("right", "right", "ok")
    assert box.type == box.TYPE_ERROR and console.text.endswith(f"ZIZaZEK error on addToFAV func:  {box.text}\n")
    assert FAVOURITES.read_text() == "A=tt1" if exists else not FAVOURITES.exists()


def test_the_trailer_plays_in_the_makers_player_or_else_in_ours(movies, monkeypatch):
    url, name = TITLES[FERRY]["trailer"], "Night Ferry (2011) - Trailer"
    screen = movies.open_title(FERRY)
    assert movies.do("ok").arguments == (url, name, 4097, "", FERRY, "", "", "Trailer", False)
    uninstall(monkeypatch, "Tools.VOVizarar.vovizarar")
    player = movies.do("exit", "ok")
    assert (name_of(player), player.service.type, player.service.path, player.service.name) == ("YouTubePlayer", 4097, url, name)
    assert movies.do("stop") is screen


@pytest.mark.parametrize("player", ["maker's", "ours"])
def test_a_player_that_fails_to_open_gives_a_notice(start, monkeypatch, player):
    receiver = start(image=2)
    movies = Movies(receiver, module(f"{MOVIES}.plugin"))
    if player == "ours":  # the image makes one player at a time
        uninstall(monkeypatch, "Tools.VOVizarar.vovizarar")
        receiver.session.open(movies.plugin.MoviePlayer, movies.plugin.eServiceReference(4097, 0, "/a.ts"))
        reason = "class InfoBar is a singleton class, and one is open already"
    else:  # a failing import inside the player is not a missing player
        import Tools.VOVizarar.vovizarar as makers
        class Refusing(makers.VOVizarar):
            def __init__(self, *_args, **_kwargs):
                raise ImportError("no decoder")
        monkeypatch.setattr(makers, "VOVizarar", Refusing)
        reason = "no decoder"
    screen = movies.open_title(FERRY)
    assert movies.do("ok") is screen
    assert screen.cacheDialog.message == (5000, "Night Ferry", reason, "error")
    assert movies.do("right") is screen and screen.indexSelection1 == 3  # it goes on taking keys


def test_an_odd_title_id_is_kept_from_the_player_alone(movies):
    write(FAVOURITES, "Odd (2011)=x1\n")
    movies.web.answers["/title/.*"] = title_record(None, FERRY)
    movies.receiver.session.open(movies.plugin.ZIDurirFavorites)
    movies.do("ok")
    assert (movies.do("ok").arguments[4], movies.plugin.zizaID) == ("", "x1")


@pytest.mark.parametrize("lookup, notice", [
    (lambda _id: 1 / 0, (1000, "No trailer found. ", "Night Ferry (2011)", "information")),
    (lambda _id: "rtsp://a", (4000, "Night Ferry", "No trailer. Sorry!\n", "information")),
    (lambda _id: None, (5000, "Night Ferry", "expected str, not NoneType", "error")),
], ids=["fails", "not http", "none"])
def test_a_trailer_that_cannot_be_played(movies, lookup, notice):
    movies.plugin.TRAILER._get_ziza_trailer = lookup
    screen = movies.open_title(FERRY)
    assert not screen.cacheDialog.Shown
    assert movies.do("ok") is screen and screen.cacheDialog.message == notice


def test_without_a_thread_for_the_trailer_the_details_tell_so_and_fill_up(movies):
    with threads_used_up():
        screen = movies.open_title(FERRY)
    assert screen.cacheDialog.Shown and screen.cacheDialog.message == (5000, "Night Ferry", NO_THREAD, "error")
    assert picture(screen, "mCover") == "cover.jpg" and picture(screen, "mBackdrop") == "backdrop_slika.jpg"
    assert movies.do("ok") is screen and movies.message == ("No trailer found. ", "Night Ferry (2011)")


def test_without_a_title_id_no_trailer_is_looked_for(movies):
    asked = []
    movies.plugin.TRAILER._get_ziza_trailer = asked.append
    details = ("mTitle mCover mPlot mDirector mWriter mRating mVotes mGenre mCountry mRuntime mYear mStudio mReleased"
               " mRated mMetascore mActors mType").split()
    for name in details:
        setattr(movies.plugin, name, "N/A")
    movies.plugin.zizaID = ""
    screen = movies.receiver.session.open(movies.plugin.ZIDurirMoiveInfo, *["N/A"] * 18)
    movies.do()
    assert (asked, screen.cacheDialog.Shown) == ([], False)
    assert movies.do("ok") is screen and movies.message == ("No trailer found. ", "N/A (N/A)")


def test_a_late_trailer_still_ends_the_waiting_notice(movies):
    answered = threading.Event()
    movies.plugin.TRAILER._get_ziza_trailer = lambda _id: answered.wait() and "http://late"
    movies.receiver.session.open(movies.plugin.ZIDurirConfirmMovie, BARE)
    movies.receiver.wait(20)
    notice = movies.receiver.screen.cacheDialog
    movies.press("stop")
    assert notice.Shown and notice.message == (-1, "Searching trailer", "Please wait a few seconds...", "animation")
    answered.set()
    movies.do()
    assert not notice.Shown


def test_a_trailer_whose_address_cannot_be_checked_is_not_played_and_the_notice_ends(movies):
    worker, loop_stands_still = [], threading.Event()
    with contextlib.ExitStack() as restored:
        def lookup(_id):
            worker.append(threading.current_thread())
            # The descriptors run out only while the event loop and the web services stand still,
            # so that nothing but the list of the machine's own addresses, which needs one of its
            # own, meets the limit.
            assert loop_stands_still.wait(60)
            restored.enter_context(descriptors_used_up())
            return "http://192.0.2.1/t"

        movies.plugin.TRAILER._get_ziza_trailer = lookup
        movies.receiver.session.open(movies.plugin.ZIDurirConfirmMovie, FERRY)
        movies.receiver.wait_until(lambda: worker)
        loop_stands_still.set()
        worker[0].join()
    screen = movies.do()
    assert not screen.cacheDialog.Shown
    assert movies.do("ok") is screen and movies.message == ("No trailer found. ", "Night Ferry (2011)")


def test_from_an_actor_to_another_title_and_back(movies):
    details = movies.open_title(LIGHTHOUSE)
    movies.press("up", "ok")
    assert movies.message == ("Parsing actor data", "Please wait a moment...")
    person = movies.do()
    assert (person.getTitle(), picture(person, "aCover"), person.data["name"]) == (
        "Actor info: Tomas Ekwall\n", "personinfo.jpg", "Tomas Ekwall")
    assert texts(person, "aBirth", "aOther") == [
        f"{BLUE}Born: {WHITE}1954-11-02 {BLUE}in {WHITE}Norrby\n{BLUE}Died: {WHITE}2023-05-30",
        f"{BLUE}ZIZa ID: {WHITE}http://www.example.com/name/nm8000002\n{BLUE}Homepage: {WHITE}None"]
    assert movies.do("ok") is person  # no films are loaded yet

    def view():
        return texts(person, "aExtra", "aGreen") + [
            person[key].instance.visible for key in ("actorMovieList", "actorPicList", "fake")]

    movies.web.requests.clear()
    movies.do("yellow")
    movies.do("down")
    assert (view(), picture(person, "aCover")) == (["Images: 2", "Biography", False, True, True], "image.jpg")
    movies.do("green")
    assert view() == ["Biography", "Filmography", False, False, False]
    movies.do("green")
    assert view() == ["Filmography: 2", "Biography", True, False, True]
    assert [each.target for each in movies.web.requests] == [
        f"/3/person/2/images?&{KEY}", "/t/p/h632/person2.jpg", "/t/p/h632/person2-stage.jpg", f"/3/person/2/movie_credits?{KEY}"]

    movies.do("down", "ok")
    assert "Night Ferry" in movies.do("ok")["mTitle"].getText()
    assert movies.do("exit", "exit", "exit") is details


def test_a_director_lists_the_crew_credits(movies):
    movies.open_title(LIGHTHOUSE)
    person = movies.do("up", "right", "right", "right", "ok")
    assert person.getTitle() == "Crew info: Lidija Šarlić\n"
    assert person["aBirth"].getText() == f"{BLUE}Born: {WHITE}1972-09-27\n{BLUE}Place of birth: {WHITE}Donja Luka"
    movies.do("green")
    assert person.actorMovieList == ["The Last Lighthouse", "Night Ferry"]


def test_a_person_of_whom_the_database_tells_little(movies):
    movies.web.answers = {"/3/person/1": b"", ".*credits": {"cast": [{"title": 7}, {}, {"title": "lost"}]}, ".*images": []}
    person = movies.receiver.session.open(movies.plugin.ZIDurirPerson, 1, "cast")
    assert (person.getTitle(), picture(person, "aCover")) == ("Actor info: N/A", "nocover.jpg")
    assert person["aBio"].getText() == f"{BLUE}Biography: \n{WHITE}N/A"
    movies.do("green")
    assert (person.actorMovieList, person["aExtra"].getText()) == (["7"], "Filmography")
    movies.do("yellow")
    assert person["aExtra"].getText() == "Images"
    movies.receiver.session.open(movies.plugin.ZIDurirPerson, "", "cast")
    assert movies.do() is person


# In a process of its own, whose peak of memory the load alone raises. The web services stay here.
LOADING = """
import json
from simulator import Receiver
receiver = Receiver()
from Plugins.Extensions.ZIZaZEK import plugin
person = receiver.session.open(plugin.ZIDurirPerson, 1, "cast")
receiver.settle()
""" + PEAK_FROM_HERE + """
receiver.press("%s")
receiver.settle()
print(json.dumps([kibibytes("VmHWM") - before, len(person.%s), person["aExtra"].getText()]))
"""
CREDIT = {"adult": False, "backdrop_path": "/b.jpg", "genre_ids": [18, 53], "id": 1, "original_language": "en",
          "original_title": "A film of the many", "overview": "A keeper will not let the light go out. " * 6,
          "popularity": 12.3, "poster_path": "/p.jpg", "release_date": "2019-01-01", "title": "A film of the many",
          "video": False, "vote_average": 7.1, "vote_count": 1234, "character": "Someone", "credit_id": "52fe42",
          "order": 3}


@pytest.mark.parametrize("key, path, array, element, caption", [
    ("green", ".*credits", "cast", CREDIT, "Filmography"), ("green", ".*credits", "cast", {"title": "ab"}, "Filmography"),
    ("yellow", ".*images", "profiles", {"file_path": "ab"}, "Images"),
], ids=["films", "short titles", "pictures"])
def test_a_long_list_is_shown_whole_and_read_leanly(movies, key, path, array, element, caption):
    count = ((16 << 20) - 100) // (len(json.dumps(element)) + 2)  # the answer just below 16 MiB
    movies.web.answers = {"/3/person/1": {"name": "A"}, path: json.dumps({array: [element] * count}).encode()}
    script = LOADING % (key, "actorMovieList" if key == "green" else "actorPicList")
    rise, listed, shown = json.loads(subprocess.check_output(["python", "-c", script], text=True).splitlines()[-1])
    assert (listed, shown) == (count, f"{caption}: {count}")
    assert rise <= 128 << 10 or not PEAKS_TELL
