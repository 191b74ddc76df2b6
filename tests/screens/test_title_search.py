import json
import subprocess
from pathlib import Path

import pytest
from support import (FAVOURITES, MOVIES, PEAK_FROM_HERE, PEAKS_TELL, USB, Movies, cut_off, endless, fill_disk, module,
                     name_of, redirect, silent, untrusted_root, write)

from simulator.web import Reply
from simulator.web.catalogue import TITLES

QUERY_LINES = [
    (0, "query SuggestSearch($q: String!) {"), (14, "mainSearch(first: 20, options: {searchTerm: $q, type: TITLE}) {"),
    (16, "edges {"), (18, "node {"), (20, "entity {"), (22, "... on Title {"), (24, "id"), (24, "titleText { text }"),
    (24, "releaseYear { year }"), *[(blanks, "}") for blanks in (22, 20, 18, 16, 14, 12)],
]
ONE_HIT = {"data": {"mainSearch": {"edges": [{"node": {"entity": {"id": "tt9000003 "}}}]}}}


def test_the_request_on_the_wire(movies):
    movies.search(' "č" ')
    [request] = movies.web.requests
    assert (request.method, request.target) == ("POST", "/")
    assert [header for header in request.headers if header[0].islower()] == [
        ("accept", "application/graphql+json, application/json"),
        ("content-type", "application/json"),
        ("user-agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/120.0.0.0 Safari/537.36"),
        ("origin", "https://www.example.com"),
        ("referer", "https://www.example.com/"),
        ("x-ziza-client-name", "ziza-web-next-localized"),
    ]
    query = "\n".join(" " * blanks + text for blanks, text in QUERY_LINES)
    assert len(query) == 456
    assert list(json.loads(request.body).items()) == [
        ("query", query), ("operationName", "SuggestSearch"), ("variables", {"q": ' "č" '})]


def test_hits_are_listed_and_a_typed_search_opens_on_top(movies):
    hits = movies.search("lighthouse")
    assert (hits.getTitle(), hits["subTitle"].getText()) == ("Confirm ZIZa title", "Found: 2")
    keyboard = movies.do("yellow")
    assert (keyboard.getTitle(), keyboard.text) == ("ZIZa Title Search:", "lighthouse")
    assert movies.do("exit") is hits
    movies.press("yellow")
    movies.receiver.type("ferry")
    assert movies.do()["zizaList"].list == [("1.    Night Ferry (2011)", "", "tt9000003", "")]
    movies.do("green")
    assert movies.stack == ["ZIDurirConfirmMovie", "ZIDurirConfirmMovie", "ZIDurirMain"]


@pytest.mark.parametrize("answer", [
    Reply(ONE_HIT, 500), b"not JSON", {"data": None}, {}, b"[" * 1_000_000, cut_off, endless, silent,
    ONE_HIT | {"padding": [{}] * 600_000}, redirect("file:///tmp/hits"),
], ids=["status", "not JSON", "wrong shape", "no hits", "deep", "cut off", "endless", "silent", "bloated", "file"])
def test_a_failed_search_closes_the_screen_without_a_word(movies, answer):
    write(Path("/tmp/hits"), json.dumps(ONE_HIT))
    movies.web.answers = {"/": answer}
    assert (movies.search("ferry"), movies.message) == (None, None)


@pytest.mark.parametrize("root", [untrusted_root, lambda _web: "http://127.0.0.1:9"], ids=["untrusted", "refused"])
def test_a_site_that_cannot_be_reached_closes_the_screen(receiver, monkeypatch, root):
    monkeypatch.setenv("ZEK_SEARCH_URL", root(receiver.web) + "/")
    assert Movies(receiver, module(f"{MOVIES}.plugin")).search("ferry") is None
    assert receiver.web.requests == []


@pytest.mark.parametrize("title", ["(Preview)", " \u3000\t"])
def test_a_title_that_cleans_to_nothing_asks_nobody(movies, title):
    movies.plugin.tuplesubstrings.value = "ferry"
    movies.receiver.session.open(movies.plugin.ZIDurirAutoStart, title)
    assert (movies.do(), movies.web.requests, movies.plugin.tuplesubstrings.value) == (None, [], "")


def test_a_year_shows_as_the_interpreter_shows_its_value(movies):
    years = [{"b": 1, "a": [None, True, {}]}, ["2001", "2002"], {"it's": 'a "b" \\ \u00e9\u00a0\n'}, 1e16, 0.1,
             123456789012345678901234567890, "1999"]
    edges = [{"node": {"entity": {"releaseYear": {"year": year}}}} for year in years]
    movies.web.answers = {"/": {"data": {"mainSearch": {"edges": edges}}}}
    assert movies.search("x").zizaList == [(f"{n}.    Unknown ({year})", "", "", "") for n, year in enumerate(years, 1)]


def test_the_launcher_without_a_title_searches_the_last_text_again(movies):
    movies.plugin.tuplesubstrings.value = "ferry"
    movies.receiver.session.open(movies.plugin.ZIDurirAutoStart)
    assert movies.do().zizaList == [("1.    Night Ferry (2011)", "", "tt9000003", "")]
    assert movies.do("exit") is None  # the launcher has gone too


def test_a_hit_leads_to_the_details_with_fallbacks_for_what_is_missing(movies):
    record = {"response": True, "title": "Bare", "poster": "N/A", "rating": 7.5}
    movies.web.answers = {"/": ONE_HIT, "/title/tt9000003": record}
    movies.search("x")
    movies.press("ok")
    assert movies.receiver.dialog.message == (2000, "Collecting data", "Please wait a moment...", "information")
    movies.do()
    plugin = movies.plugin
    assert movies.stack == ["ZIDurirConfirmMovie", "ZIDurirMoiveInfo"]
    assert (plugin.zizaID, plugin.odgovor, plugin.mRating, plugin.mPlot, plugin.mYear, plugin.mActors, plugin.mType) == (
        "tt9000003", True, "7.5", "N/A", "", "", "")


@pytest.mark.parametrize("record", [Reply(status=500), {"response": "False"}, {"response": True, "title": "No poster"}])
def test_a_title_that_cannot_be_fetched_opens_nothing(movies, record):
    movies.web.answers = {"/title/.*": record}
    assert name_of(movies.open_title("tt9000001")) == "ZIDurirConfirmMovie"
    movies.web.answers = {}
    assert name_of(movies.do("ok")) == "ZIDurirMoiveInfo"
    assert movies.do("stop") is None  # the screen that only led here has gone too


def test_a_row_without_a_title_id_fetches_nothing(movies):
    for edge in ({"node": {"entity": {"id": "nm1"}}}, {}):
        movies.web.answers = {"/": {"data": {"mainSearch": {"edges": [edge]}}}}
        assert movies.search("x") is movies.do("ok")
    assert len(movies.web.requests) == 2


def open_programmes(movies):
    movies.plugin.main(movies.receiver.session)
    return movies.receiver.screen


def test_the_programme_list(movies):
    screen = open_programmes(movies)
    assert screen.getTitle() == "ZIZA selection - Harbour One"
    keyboard = movies.do("down", "green")
    assert (keyboard.getTitle(), keyboard.text) == ("ZIZA Title Search:", screen["Event"].event.name)
    assert movies.do("ok") is screen  # typed texts are not cleaned, so this finds nothing
    assert movies.do("ok").zizaList[0][2] == "tt9000002"
    assert [json.loads(each.body)["variables"]["q"] for each in movies.web.requests] == ["Salt Road - Episode 3", "Salt Road"]
    movies.do("exit", "yellow")
    assert movies.message == ("Favorites", "No Favorites yet")
    assert Path("/tmp/zidurir").is_dir()
    assert movies.do("exit") is None and not Path("/tmp/zidurir").exists()


def test_an_event_without_a_name_leaves_the_search_text_alone(movies):
    movies.plugin.tuplesubstrings.value = "ferry"
    movies.receiver.session.nav.playing.events[0].getEventName = lambda: None
    screen = open_programmes(movies)
    assert (movies.do("ok"), movies.plugin.tuplesubstrings.value, movies.web.requests) == (screen, "ferry", [])


def test_the_programme_list_closes_though_its_folder_stays(movies):
    open_programmes(movies)
    write(Path("/tmp/zidurir/a.jpg")).parent.chmod(0o555)
    assert movies.do("exit") is None


def open_favourites(movies):
    open_programmes(movies)
    return movies.do("yellow")


def test_a_favourite_is_opened_and_removed_and_the_others_are_written_back(movies):
    write(FAVOURITES, b"E=mc2 (2011)=tt9000003\nodd \xe9\nSalt Road (2022)= tt9000002")
    screen = open_favourites(movies)
    assert screen.favList == ["E=mc2 (2011)", "odd \ufffd\n", "Salt Road (2022)"]
    assert TITLES["tt9000003"]["title"] in movies.do("ok")["mTitle"].getText()
    with FAVOURITES.open("a") as file:
        file.write("\nAdded meanwhile (2020)=tt5\n")
    movies.do("stop", "green")
    assert movies.message == ("E=mc2 (2011)", "was removed from the favorites")
    assert FAVOURITES.read_bytes() == b"odd \xe9\nSalt Road (2022)=tt9000002\nAdded meanwhile (2020)=tt5\n"
    movies.do("green", "green", "green", "ok")
    assert (screen["subTitle"].getText(), FAVOURITES.read_text()) == ("Favorites: 0", "Added meanwhile (2020)=tt5\n")
    assert name_of(movies.do("yellow")) == "ZIDurirMain"


def test_a_favourite_that_cannot_be_removed_stays(movies, console):
    FAVOURITES.symlink_to(write(USB / "favourites", "A=tt1\nB=tt2\n"))
    fill_disk()
    screen = open_favourites(movies)
    box = movies.do("green")
    assert (box.type, movies.message) == (box.TYPE_ERROR, None) and "No space left" in box.text
    assert console.text.endswith(f"ZEKHbbTVplayer error on removeFromFAV func:  {box.text}\n")
    assert (len(screen.favList), FAVOURITES.read_text()) == (2, "A=tt1\nB=tt2\n")


# In a process of its own, whose peak of memory the reading alone raises.
HUGE_FAVOURITES = """
import json
from simulator import Receiver
receiver = Receiver()
from PACKAGE import plugin
""" + PEAK_FROM_HERE + """
screen = receiver.session.open(plugin.ZIDurirFavorites)
receiver.settle()
rise = kibibytes("VmHWM") - before
receiver.press("green")
print(json.dumps([rise, len(screen.favList), screen.favList[-1], screen["subTitle"].getText()]))
"""


def test_a_huge_favourites_file_is_listed_whole_read_leanly_and_kept(start):
    lines = (8 << 20) // 40
    write(FAVOURITES, b"Odd \xe9 (2000)=tt1\n" + b"A Title of Some Length (2001)=tt0123456\n" * lines + b"Last (2003)=tt3")
    script = HUGE_FAVOURITES.replace("PACKAGE", MOVIES)
    rise, listed, last, caption = json.loads(subprocess.check_output(["python", "-c", script], text=True).splitlines()[-1])
    assert rise <= 3 * (8 << 10) or not PEAKS_TELL
    assert (listed, last, caption) == (lines + 1, "Last (2003)", f"Favorites: {lines + 1}")
    assert FAVOURITES.read_bytes() == b"A Title of Some Length (2001)=tt0123456\n" * lines + b"Last (2003)=tt3\n"


def test_an_unreadable_favourites_file_is_reported_and_left_alone(movies):
    write(FAVOURITES, "A=tt1\n").chmod(0o200)
    assert "Permission denied" in open_favourites(movies).text
    movies.do("ok", "green")
    FAVOURITES.chmod(0o600)
    assert FAVOURITES.read_text() == "A=tt1\n"


def test_the_backdrop_viewer_without_its_picture_is_empty_and_closes(movies):
    for key in ("ok", "exit", "blue"):
        viewer = movies.receiver.session.open(movies.plugin.ZIDurirMainBackdrop, Path("/tmp/zidurir/backdrop_slika.jpg"))
        assert (movies.do()["mBackdrop"].instance.picture, viewer.slika) == (None, "/tmp/zidurir/backdrop_slika.jpg")
        assert movies.do(key) is None
