"""What all four modules owe to the host: how they load, are called, let go and end."""

import gc
import os
import subprocess
import textwrap
import threading
import weakref
from pathlib import Path

import pytest
from support import FAVOURITES, HDD, MANAGER, MOVIES, FileManager, changed, module, png, write

from simulator import samples, web

TREE = Path("/usr/lib/enigma2/python")
MODULES = [f"{MANAGER}.main", f"{MOVIES}.plugin", "subtitles.seeker.service", "gt.core"]


def run_python(*arguments):
    return subprocess.run(["python", *arguments], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)


@pytest.mark.parametrize("name, libraries", zip(MODULES, ["uchardet", "curl jpeg png16 swscale", "curl", "curl"]))
def test_a_module_exports_its_entry_alone_and_links_only_what_it_uses(receiver, name, libraries):
    elf = subprocess.check_output(["readelf", "-W", "--dyn-syms", "-d", module(name).__file__], text=True).splitlines()
    exported = [line.split()[-1] for line in elf if (" GLOBAL " in line or " WEAK " in line) and " UND " not in line]
    needed = {line.split("[")[1].split(".so")[0].removeprefix("lib") for line in elf if "(NEEDED)" in line}
    assert exported == ["PyInit_" + name.rpartition(".")[2]]
    run_time = {"c", "m", "stdc++", "gcc_s", "asan", "ubsan"}
    assert {each for each in needed - run_time if not each.startswith("ld-")} == set(libraries.split())


@pytest.mark.parametrize("width, verdict", [
    (3840, "1080p... ok"), (1280, "720p... ne bum islo"), (1366, "je ispod 720p... ne bum islo")])
def test_loading_tells_whether_the_skins_fit(start, console, width, verdict):
    start(width=width).load_plugins()
    assert console.text == f"FileManager-ZEK - skin {verdict}\nZIZaZEK - skin {verdict}\n"


@pytest.mark.parametrize("name, lacking, error", [
    (MODULES[0], "Plugins/SystemPlugins/DevoZorozavIZI/skin/zekmediainfo_1080.xml", FileNotFoundError),
    (MODULES[1], "Plugins/Extensions/ZIZaZEK/skin/ZIDurirPerson.xml", FileNotFoundError),
    (MODULES[1], "Plugins/Extensions/ZIZaZEK/trailer.py", ImportError),
    (MODULES[2], "subtitles/utilities.py", ModuleNotFoundError),
])
def test_a_missing_file_fails_the_import(start, name, lacking, error):
    with changed(TREE / lacking, None), pytest.raises(error):
        start()
        module(name)


def test_methods_take_arguments_as_python_functions_do(files):
    size = files.open().human_size
    assert [size(3, 2), size(1536, b=1000), size(u="bit", n=2048), size(1024**9)] == [
        "3.0 MiB", "1.5 KiB", "2.0 Kibit", "1,024.0 YiB"]
    for wrong in (lambda: size(), lambda: size(1, n=1), lambda: size(1, x=1), lambda: size(*[1] * 6), lambda: size("1")):
        with pytest.raises(TypeError):
            wrong()
    with pytest.raises(IndexError):
        size(1, pre=[])


@pytest.mark.parametrize("blocked_worker", [
    "receiver.session.open(main.ZEKmain); receiver.press('menu', 'down', 'ok')",
    "plugin.TRAILER._get_ziza_trailer = lambda _: [time.sleep(0.001) for _ in itertools.count()]\n"
    "receiver.session.open(plugin.ZIDurirConfirmMovie, 'tt9000004'); receiver.wait(30)",
    "threading.Thread(target=lambda: [core.translate('a') for _ in itertools.count()], daemon=True).start()",
], ids=["in a command", "in Python", "a caller's thread in a request"])
def test_the_interpreter_exits_cleanly_while_a_worker_is_blocked(receiver, blocked_worker):
    script = textwrap.dedent(f"""
        import itertools, threading, time, simulator
        receiver = simulator.Receiver()
        from {MANAGER} import main
        from {MOVIES} import plugin
        from gt import core

        class SlowEnd:  # gives the worker time to wake up while the interpreter is shutting down
            def __del__(self, sleep=time.sleep):
                sleep(1)
        time.slow_end = SlowEnd()
    """) + blocked_worker + "\nassert any(each.name != 'web' and each.daemon for each in threading.enumerate())"
    with changed("/usr/bin/du", "#!/bin/sh\nsleep 0.6\n"):
        ended = run_python("-c", script)
    assert (ended.returncode, ended.stderr) == (0, "")


def test_closed_screens_leave_nothing_behind(receiver, movies):
    files, plugin, session = FileManager(receiver), movies.plugin, receiver.session
    main, song = files.main, module("enigma").eServiceReference(4097, 0, "/song")
    write(HDD / ("long name " * 6), "text\n")
    write(HDD / "picture.png", png(8, 8))
    write(FAVOURITES, "A (2001)=tt1\n")
    samples.write_tone(HDD / "tone.wav")
    movies.open_title("tt9000001")
    movies.do("stop")
    screens = [
        (main.ZEKmain,), (main.ZEKPreviewTextFile, str(FAVOURITES)), (main.ZEKPreviewImageFile, f"{HDD}/picture.png"),
        (main.ZEKMediaInfo, f"{HDD}/tone.wav"), (main.TubePlayer, song), (plugin.YouTubePlayer, song),
        (plugin.ZIDurirMain, session.nav.playing), (plugin.ZIDurirAutoStart, "Night"), (plugin.ZIDurirConfirmMovie,),
        (plugin.ZIDurirMoiveInfo, *[""] * 18), (plugin.ZIDurirPerson, 1, "cast"), (plugin.ZIDurirFavorites,),
        (plugin.ZIDurirMainBackdrop, f"{HDD}/picture.png"),
    ]

    def round_of_screens():
        seen = []
        for screen in screens:
            seen.append(weakref.ref(session.open(*screen)))
            receiver.press("down")
            receiver.wait(25)
            while session.stack:
                seen += [weakref.ref(value) for value in vars(receiver.screen).values() if hasattr(value, "Shown")]
                receiver.press("exit")
        receiver.settle()
        receiver.wait(5000)
        receiver.wait_until(lambda: [each.name for each in threading.enumerate()].count(web.THREAD_NAME) == listeners)
        receiver.web.reset()
        gc.collect()
        assert [each() for each in seen if each() is not None] == []
        return len(os.listdir("/proc/self/fd")), len(gc.get_objects()), threading.active_count()

    listeners = len(web.PORTS)
    round_of_screens()
    descriptors, objects, threads = round_of_screens()
    rounds = [round_of_screens() for _ in range(10)]
    assert (rounds[-1][0], rounds[-1][2]) == (descriptors, threads)
    assert rounds[-1][1] - objects < len(rounds)  # so not even one object a round
    assert list(receiver.loop.timers) == session.shown_dialogs == module("keymap").bound == []


def test_the_tour_of_make_run_reaches_an_actor(start):
    tour = run_python("-m", "simulator")
    assert (tour.returncode, tour.stderr) == (0, "")
    assert "notes.txt" in tour.stdout and "Died: 2023" in tour.stdout


def test_the_examples_of_the_readme_run_as_printed(start):
    blocks = Path("README.md").read_text().split("simulator/box python - <<'END'\n")[1:]
    assert blocks
    for block in blocks:
        script, _, rest = block.partition("\nEND\n")
        printed = [line.removeprefix("# ") for line in rest.partition("```")[0].splitlines()]
        assert run_python("-c", script).stdout.splitlines() == printed
