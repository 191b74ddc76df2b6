"""What a hostile server can do to the transfers of the modules: keep them no longer than their limits,
make them hold no more memory than their caps allow, and never keep the receiver from shutting down."""

import os
import subprocess
import threading
import time

import pytest
from simulator.web import Reply
from simulator.web.catalogue import TITLES
from support import HDD, MOVIES, dripping, dripping_headers, endless, module, png, redirect, tls_context, tls_root, write

SEARCH, IMAGES = os.environ["ZEK_SEARCH_URL"], os.environ["ZEK_IMAGE_URL"]
FAILURE = (False, "", "")
NAME = ">>> ZEK:: seeker/service.so <<<"
MiB = 1 << 20
LONGEST = MiB  # the characters of an answer


def page(answer, size=4 * MiB, charset="utf-8"):
    """A page of `size` bytes with the answer."""
    return Reply(f'<p class="t0">{answer}</p>'.encode(charset).ljust(size),
                 headers={"Content-Type": f"text/html; charset={charset}"})

# A receiver of its own in another process, with the modules loaded.
CHILD = """
import importlib, re, sys, threading, time
from simulator import Receiver

Receiver()
service = importlib.import_module("subtitles.seeker.service")
core = importlib.import_module("gt.core")
plugin = importlib.import_module("Plugins.Extensions.ZIZaZEK.plugin")
core.config.plugins.tevrakzek.SmallTimeout.value = 600


def subtitle(link, name="123"):
    return service.download_subtitles([{"link": link, "movie": name}], 0, None, "/media/hdd", None, None)


def peak():
    with open("/proc/self/status") as status:
        return int(re.search(r"VmHWM:\\s*(\\d+) kB", status.read())[1]) << 10


def at_once(calls):
    threads = [threading.Thread(target=call) for call in calls]
    for each in threads:
        each.start()
    for each in threads:
        each.join()
"""
FIRST_TRANSFER = "assert subtitle(%r)[0]\n" % (SEARCH + "subtitles/hr")


def in_child(code, timeout=60, warm=True):
    """Runs the code after CHILD in another process, and gives the lines that it printed with "= ".
    A warm child has made its first transfer before.

    The box's own `python` is the one that the sanitizer's build needs."""
    script = CHILD + (FIRST_TRANSFER if warm else "") + code
    child = subprocess.run(["python", "-c", script], capture_output=True, text=True, timeout=timeout)
    assert child.returncode == 0, child.stderr
    return [line.removeprefix("= ") for line in child.stdout.splitlines() if line.startswith("= ")]


def subtitle(service, link, name):
    return service.download_subtitles([{"link": link, "movie": name}], 0, None, str(HDD), None, None)


def slow_tls_service(web, handshake, answer):
    """The address of a subtitle that the search service, through TLS, takes `handshake` seconds to
    make its connection for, and `answer` more to send."""
    class Slow:
        @staticmethod
        def wrap_socket(connection, **options):
            time.sleep(handshake)
            return tls_context(True).wrap_socket(connection, **options)

    def send(connection):
        time.sleep(answer)
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nlight")

    web.tls = Slow()
    web.answers["/slow"] = send
    return SEARCH.replace("http://", "https://", 1) + "slow"


def test_a_slow_server_gets_its_limits_and_no_more(receiver):
    service, plugin = module("subtitles.seeker.service"), module(f"{MOVIES}.plugin")
    receiver.web.answers.update({"/drip": dripping, "/drip-headers": dripping_headers})
    tls_root(receiver.web, True)  # so that the receiver trusts the slow service's certificate
    slow = slow_tls_service(receiver.web, 15, 15)
    cases = {  # the call, what it gives, and the time by which it must give it
        "subtitle, dripping body": (lambda: subtitle(service, SEARCH + "drip", "a"), FAILURE, 60),
        "subtitle, dripping headers": (lambda: subtitle(service, SEARCH + "drip-headers", "b"), FAILURE, 20),
        "picture, dripping body": (lambda: plugin.fetch_url((f"{HDD}/c", IMAGES + "/drip")), RuntimeError, 60),
        "subtitle, 15 s to connect and 15 s to answer":
            (lambda: subtitle(service, slow, "d"), (True, "", f"{HDD}/d.srt"), 30),
    }
    outcomes = {}

    def run(name, call):
        began = time.monotonic()
        try:
            outcome = call()
        except Exception as error:
            outcome = type(error)
        outcomes[name] = outcome, time.monotonic() - began

    threads = [threading.Thread(target=run, args=(name, call), daemon=True) for name, (call, *_) in cases.items()]
    for each in threads:
        each.start()
    deadline = time.monotonic() + 75
    for each in threads:
        each.join(max(0, deadline - time.monotonic()))
    for name, (_call, outcome, limit) in cases.items():
        assert name in outcomes, f"{name}: still running"
        assert outcomes[name][0] == outcome, name
        assert limit - 1 <= outcomes[name][1] < limit + 5, name
    assert sorted(os.listdir(HDD)) == ["d.srt"]


def cut_short(connection):
    connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabcd")


@pytest.mark.parametrize("answer, reason", [
    (Reply(png(8, 8), 204), "204: the answer has no content"),
    (Reply(png(8, 8), 205), "205: the answer has no content"),
    (Reply(png(8, 8), 304), "304: a redirection that leads nowhere"),
    (Reply(png(8, 8), 302), "302: a redirection that leads nowhere"),
    (redirect("http://localhost:8001/"), "302: a redirection to the receiver itself is not followed: 127.0.0.1 port 8001"),
    (Reply(png(8, 8), 999), "999: not a status of success"),
    (Reply(png(8, 8), 404), "404 Client Error"),
    (Reply(b"", 200), "200: the answer is empty"),
    (cut_short, "996 bytes"),  # in libcurl's own words, which change with its version
], ids=["204", "205", "304", "302 without a place", "302 to the receiver", "999", "404", "empty", "cut short"])
def test_only_a_whole_answer_of_success_makes_a_file(movies, console, answer, reason):
    """A subtitle that was there stays as it was, and a picture shows its placeholder."""
    service, lighthouse = module("subtitles.seeker.service"), next(iter(TITLES))
    movies.web.answers.update({"/subtitles/hr": answer, "/t/p/.*": answer})
    old = write(HDD / "123.srt", "old\r\n")
    link = SEARCH + "subtitles/hr"
    assert (subtitle(service, link, "123"), old.read_bytes()) == (FAILURE, b"old\r\n")
    assert os.listdir(HDD) == ["123.srt"]
    [line] = [each for each in console.text.splitlines() if " - Error: " in each]
    assert line.startswith(f"{NAME} - Error: Request exception occurred - ") and line.endswith(f" for {link}")
    assert reason in line
    shown = movies.open_title(lighthouse)["mCover"].instance.picture
    assert os.path.basename(shown.path) == "nocover.jpg"


def test_the_receiver_shuts_down_at_once_whatever_a_server_does(receiver):
    """The first transfers start on several threads at once, and the modules import no more than they
    need until then."""
    receiver.web.answers.update({"/drip": dripping, "/m": dripping})
    lines = in_child(f"""
assert "concurrent.futures.thread" not in sys.modules
ending = None


def report(name, call):
    try:
        outcome = repr(call())
    except Exception as error:
        outcome = type(error).__name__
    print("=", name, time.monotonic() - ending, outcome, flush=True)


calls = {{
    "pictures": lambda: plugin.skini_slike([(f"/media/hdd/{{n}}.jpg", {IMAGES + "/drip"!r}) for n in range(12)]),
    "subtitle": lambda: subtitle({SEARCH + "drip"!r}),
    "translation": lambda: core.translate("good"),
}}
for name, call in calls.items():
    threading.Thread(target=report, args=(name, call)).start()
threading.Thread(target=subtitle, args=({SEARCH + "drip"!r}, "daemon"), daemon=True).start()
time.sleep(2)
ending = time.monotonic()
print("= ending", ending, flush=True)
sys.exit()
""", timeout=30, warm=False)
    ended = time.monotonic()
    reports = {name: rest for name, *rest in (line.split(" ", 2) for line in lines)}
    assert ended - float(reports.pop("ending")[0]) < 2
    assert {name: outcome for name, (_delay, outcome) in reports.items()} == {
        "pictures": "RuntimeError", "subtitle": repr(FAILURE), "translation": repr("good")}
    assert all(float(delay) < 1 for delay, _outcome in reports.values())
    assert os.listdir(HDD) == []


@pytest.mark.skipif(os.environ.get("ZEK_BUILD") == "sanitize", reason="the sanitizer keeps freed memory for a while")
@pytest.mark.parametrize("call, answer, count, bound", [
    ("core.translate('good')", page("a" * LONGEST), 1, 12 * MiB),
    ("core.translate('good')", page("😀" + "a" * (LONGEST - 1)), 1, 12 * MiB),
    ("core.translate('good')", page("č" * LONGEST, charset="cp1250"), 1, 12 * MiB),
    ("core.translate('good')", endless, 1, 12 * MiB),
    ("core.translate('a' * 5000)", page("😀" + "a" * (LONGEST // 2 - 1), 2 * MiB), 1, 12 * MiB),
    ("core.translate('good')", page("a" * LONGEST), 16, 256 * MiB),
    ("core.translate('good')", endless, 16, 256 * MiB),
    ("subtitle(ENDLESS, str(number))", endless, 1, 48 * MiB),
    ("subtitle(ENDLESS, str(number))", endless, 16, 256 * MiB),
], ids=["page", "wide page", "cp1250 page", "endless page", "two halves", "16 pages", "16 endless pages",
        "endless subtitle", "16 endless subtitles"])
def test_the_memory_that_answers_take_is_bounded(receiver, call, answer, count, bound):
    receiver.web.answers.update({"/m": answer, "/endless": answer})
    [rise] = in_child(f"""
ENDLESS = {SEARCH + "endless"!r}
before = peak()
at_once([lambda number=number: {call} for number in range({count})])
print("=", peak() - before)
""")
    print(f"{call} x {count}: {int(rise) / MiB:.1f} MiB")
    assert int(rise) <= bound
