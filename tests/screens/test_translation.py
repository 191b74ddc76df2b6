import os
from concurrent.futures import ThreadPoolExecutor

import pytest
from support import cut_off, endless, gzip_bomb, huge_length, module, over_tls, redirect, silent

from simulator.web import Reply

HOST = os.environ["ZEK_TRANSLATE_HOST"]
PAGE = '<p class="t0">{}</p>'
LARGEST = 4 << 20  # a page, or the two pages of a long text
LONGEST = LARGEST // 4  # the characters of an answer, which may take four bytes each


@pytest.fixture
def core(receiver):
    return module("gt.core")


def test_the_request_and_its_answer(receiver, core):
    assert core.translate("good evening <&> č/~", destination_lang="h&r\r\n") == "dobra večer <&> č/~"
    [request] = receiver.web.requests
    assert request.target == "/m?tl=h%26r%0D%0A&sl=auto&q=good%20evening%20%3C%26%3E%20%C4%8D/~"
    assert list(core.headers.items()) == [each for each in request.headers if each[0].islower()]
    assert core.headers["referer"] == "https://127.0.0.1:8004/" and "Chrome/131.0.0.0" in core.headers["user-agent"]
    assert core.unescape(text="&amp;&#269;&#x1F600;") == "&č😀"


@pytest.mark.parametrize("length, halves", [(4999, [4999]), (5000, [2500, 2500]), (5001, [2501, 2500])])
def test_a_long_text_goes_in_halves_over_one_connection(receiver, core, length, halves):
    assert core.translate("😀" * length) == " ".join("😀" * half for half in halves)
    assert [len(each.query["q"]) for each in receiver.web.requests] == halves
    assert len({each.connection for each in receiver.web.requests}) == 1


def test_half_a_translation_is_none(receiver, core, monkeypatch):
    pages = iter([PAGE.format("first"), "no answer"])
    monkeypatch.setattr(receiver.web, "answer_for", lambda *_request: next(pages))
    text = "a" * 5000
    assert core.translate(text) is text


def in_charset(text, charset, label=None):
    return Reply(PAGE.format(text).encode(charset), headers={"Content-Type": f"text/html; charset={label or charset}"})


@pytest.mark.parametrize("answer, result", [
    (in_charset("čaj", "windows-1250"), "čaj"), (in_charset("čaj", "iso-8859-2"), "čaj"),
    (in_charset("čaj", "utf-8", "unheard-of"), "čaj"), (in_charset("čaj" * 99, "utf-8", "punycode"), "čaj" * 99),
    (in_charset("čaj", "utf-8", "rot13"), "čaj"), (in_charset("dobra", "iso-2022-kr"), "tea"),
    (PAGE.format(""), ""), (PAGE.format("čaj").ljust(LARGEST - 1), "čaj"), (PAGE.format("čaj").ljust(LARGEST), "tea"),
    (PAGE.format("😀" + "a" * (LONGEST - 1)), "😀" + "a" * (LONGEST - 1)), (PAGE.format("a" * (LONGEST + 1)), "tea"),
], ids=["declared", "iso-8859-2", "unknown", "punycode", "no text codec", "refused", "empty", "largest", "too large",
        "longest answer", "too long"])
def test_the_page_is_read_as_it_says(receiver, core, answer, result):
    receiver.web.answers["/m"] = answer
    assert core.translate("tea") == result


@pytest.mark.parametrize("answer", [
    "no answer", Reply(PAGE.format("x"), 503), redirect("/m"), redirect("file:///etc/passwd"), cut_off, silent, endless,
    huge_length, gzip_bomb])
def test_any_failure_gives_the_text_back(receiver, core, answer):
    core.config.plugins.tevrakzek.SmallTimeout.value = 1.9
    receiver.web.answers["/m"] = answer
    assert core.translate("good") == "good"


def test_tls_is_spoken_only_with_a_trusted_server(receiver, core):
    receiver.web.answers["/secure"] = PAGE.format("dobra")
    for trusted, result in ((True, "dobra"), (False, "good")):
        receiver.web.answers["/m"] = redirect(over_tls(receiver.web, f"http://{HOST}/secure", trusted))
        with ThreadPoolExecutor(4) as pool:
            assert set(pool.map(core.translate, ["good"] * 4)) == {result}


@pytest.mark.parametrize("timeout", ["soon", 0, None])
def test_without_a_time_limit_nothing_is_sent(receiver, core, timeout):
    core.config.plugins.tevrakzek.SmallTimeout.value = timeout
    if timeout is None:
        del core.config.plugins.tevrakzek
    assert (core.translate("good"), receiver.web.requests) == ("good", [])


@pytest.mark.parametrize("text", ["film \udce9.mkv", "\udce9" * 5000])
def test_a_text_that_cannot_be_sent_comes_back(receiver, core, text):
    assert (core.translate(text), receiver.web.requests) == (text, [])


@pytest.mark.parametrize("text", [None, ["a"]])
def test_what_is_no_text_is_the_callers_mistake(core, text):
    with pytest.raises(TypeError):
        core.translate(text)
