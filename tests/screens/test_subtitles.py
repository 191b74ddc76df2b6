import builtins
import os
import re
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pytest
from support import (HDD, USB, cut_off, endless, fill_disk, gzip_bomb, huge_length, module, over_tls, redirect, stalled, switched_off,
                     web_interface, write)

from simulator.web import Reply

SEARCH = os.environ["ZEK_SEARCH_URL"]
LINK = SEARCH + "subtitles/hr"
FAILURE = (False, "", "")
NAME = ">>> ZEK:: seeker/service.so <<<"


@pytest.fixture
def service(receiver):
    return module("subtitles.seeker.service")


def download(service, folder=HDD, **entry):
    return service.download_subtitles([entry], -1, None, str(folder), None, None)


def test_a_search_passes_its_values_on(service, monkeypatch):
    monkeypatch.setattr(service.OSDBServer, "search_subtitles", lambda _self, *values: values)
    assert service.search_subtitles(
        None, "title", "show", "year", "season", "episode", None, None, "Croatian", lang3="German", lang2="English", stack=None
    ) == (("title", "show", "season", "episode", "hr", "en", "de", "year"), "", "")


@pytest.mark.parametrize("entry, name", [
    ({}, "123"), ({"movie": "../../a/Film č"}, "Film č"), ({"movie": ".."}, ".."), ({"movie": "/tmp/"}, ""), ({"movie": 7}, "7")])
def test_a_subtitle_lands_directly_in_the_folder(service, console, entry, name):
    assert download(service, link=LINK, **entry) == (True, "", f"{HDD}/{name}.srt")
    assert "[hr]" in (HDD / f"{name}.srt").read_text()
    assert console.text == f"{NAME} - Info: Subtitle downloaded to {HDD}/{name}.srt\n"


def test_a_subtitle_replaces_a_link_planted_at_its_name(service):
    profile = write(Path("/home/root/.profile"), "keep")
    (HDD / "123.srt").symlink_to(profile)
    assert download(service, link=LINK) == (True, "", f"{HDD}/123.srt")
    assert not (HDD / "123.srt").is_symlink() and "[hr]" in (HDD / "123.srt").read_text()
    assert profile.read_text() == "keep"


def test_the_subtitle_is_whole_before_its_line_is_logged(service, monkeypatch):
    path, seen = HDD / "123.srt", []
    monkeypatch.setattr(builtins, "print", lambda line, **_options: seen.append((line, path.exists() and path.read_text())))
    assert download(service, link=LINK)[0]
    assert seen == [(f"{NAME} - Info: Subtitle downloaded to {path}\n", path.read_text())]
    assert path.read_text().endswith("Keep the light burning.\n")


def test_downloads_follow_redirects_over_tls_from_several_threads(receiver, service):
    receiver.web.answers["/a%20%C4%8D"] = redirect(over_tls(receiver.web, LINK, True))
    link = SEARCH + "a č"
    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda n: download(service, f"{HDD}/", link=link, movie=n, language_name="Croatian"), range(8)))
    assert results == [(True, "Croatian", f"{HDD}/{n}.srt") for n in range(8)]


def test_a_link_never_leads_to_the_receiver_itself(receiver, service, console, monkeypatch):
    """Nor does a redirect through a proxy, which is all that the client connects to."""
    power_off = web_interface(receiver.web)
    assert download(service, link=power_off) == FAILURE
    monkeypatch.setenv("http_proxy", f"http://127.0.0.1:{receiver.web.listen()}")
    receiver.web.answers[re.escape(LINK)] = redirect(power_off)
    assert download(service, link=LINK) == FAILURE
    assert [each.target for each in receiver.web.requests] == [LINK]  # through the proxy
    assert not switched_off(receiver.web)
    port = power_off.split(":")[2].split("/")[0]
    assert [line.split("Request exception occurred - ")[1] for line in console.text.splitlines()] == [
        f"an address from a web answer that leads to the receiver itself is not fetched: 127.0.0.1 port {port} for {power_off}",
        f"302: a redirection to the receiver itself is not followed: 127.0.0.1 port {port}, through a proxy for {LINK}"]


@pytest.mark.parametrize("entry", [{}, {"link": ""}, {"link": "ftp://127.0.0.1/a"}, {"link": "file:///etc/passwd"}])
def test_a_link_must_be_a_web_address(service, console, entry):
    assert download(service, **entry) == FAILURE
    assert console.text == f"{NAME} - Error: Invalid or missing download URL.\n"


@pytest.mark.parametrize("answer", [
    Reply(b"gone", 404), redirect(LINK), redirect("file:///etc/passwd"), cut_off, stalled, endless, None,
    Reply(bytes((16 << 20) + 1)), huge_length, gzip_bomb,
], ids=["status", "loop", "file", "cut off", "stalled", "endless", "untrusted", "too large", "huge length", "gzip bomb"])
def test_a_failed_request_keeps_the_old_subtitle(receiver, service, console, answer):
    old = write(HDD / "123.srt", "old")
    receiver.web.answers["/subtitles/hr"] = answer or redirect(over_tls(receiver.web, SEARCH + "subtitles/en", False))
    assert (download(service, link=LINK), old.read_text()) == (FAILURE, "old")
    assert console.text.startswith(f"{NAME} - Error: Request exception occurred - ") and console.text.endswith(f" for {LINK}\n")
    assert os.listdir(HDD) == ["123.srt"]


@pytest.mark.parametrize("folder, movie, reason", [
    (USB, "123", "[Errno 28]"), (USB / "missing", "123", "[Errno 2]"), (HDD, "a\0b", "embedded null byte")])
def test_a_failed_write_keeps_the_old_subtitle(service, console, folder, movie, reason):
    old = write(USB / "123.srt", "old")
    fill_disk()
    assert (download(service, folder, link=LINK, movie=movie), old.read_text()) == (FAILURE, "old")
    assert console.text.startswith(f"{NAME} - Error: Unknown exception occurred - {reason}")
    assert (len(os.listdir(USB)), os.listdir(HDD)) == (2, [])


@pytest.mark.parametrize("entries, folder, error", [
    ([], "/tmp", IndexError), (["no mapping"], "/tmp", AttributeError), ([{"link": 1}], "/tmp", TypeError), ([{}], None, TypeError)])
def test_the_callers_mistakes_reach_the_caller(service, console, entries, folder, error):
    with pytest.raises(error):
        service.download_subtitles(entries, 0, None, folder, None, None)
    assert console.text == ""
