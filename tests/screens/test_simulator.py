"""The simulator must be as unforgiving as a receiver, or the other tests prove little."""

import contextlib
import threading

import pytest
from support import module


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


def test_a_timer_that_nobody_holds_never_fires(receiver):
    fired = []
    timers = [module("enigma").eTimer() for _ in range(2)]
    for number in range(2):
        timers[number].callback.append(lambda number=number: fired.append(number))
        timers[number].start(10, True)
    del timers[0]
    receiver.wait(10)
    assert fired == [1]
