"""Walks run side by side in threads, and Ctrl-C ends one within a second."""

import os
import signal
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import vexo
from conftest import fq_columns

ENDLESS = 2_000_000_000


@pytest.fixture
def small():
    q, f = fq_columns()
    return q, f, vexo.Settings(dR=0.1, Rmax=15, lam=10, NMCS=3000, ro0=0.0213, Name_of_temp_GR_file="run.gr")


def interrupt_after(seconds, how):
    def send():
        time.sleep(seconds)
        how()

    threading.Thread(target=send, daemon=True).start()


@pytest.mark.parametrize("how", [lambda: os.kill(os.getpid(), signal.SIGINT),
                                 lambda: __import__("_thread").interrupt_main()],
                         ids=["SIGINT", "interrupt_main"])
@pytest.mark.parametrize("progress", [None, lambda p: None], ids=["no callback", "callback"])
def test_ctrl_c_ends_the_walk_within_a_second(small, tmp_path, how, progress):
    start = time.monotonic()
    interrupt_after(0.3, how)
    with pytest.raises(KeyboardInterrupt):
        vexo.reconstruct(*small, NMCS=ENDLESS, progress=progress)
    assert time.monotonic() - start < 1.3
    assert list(tmp_path.iterdir()) == []


def test_threads_give_the_serial_results_side_by_side(small):
    q, f, settings = small
    weights = (10, 300)
    begin = time.monotonic()
    serial = [vexo.reconstruct(q, f, settings, lam=w, NMCS=300000) for w in weights]
    one = (time.monotonic() - begin) / len(weights)
    begin = time.monotonic()
    with ThreadPoolExecutor(len(weights)) as pool:
        threaded = list(pool.map(lambda w: vexo.reconstruct(q, f, settings, lam=w, NMCS=300000), weights))
    both = time.monotonic() - begin
    for a, b in zip(serial, threaded):
        assert (a.passes, a.chi2) == (b.passes, b.chi2)
        np.testing.assert_array_equal(a.g, b.g)
        np.testing.assert_array_equal(a.f_fit, b.f_fit)
    assert not np.array_equal(serial[0].g, serial[1].g)
    if (os.cpu_count() or 1) >= 2:
        # Loose: a busy machine slows either; serialised walks would take 2x.
        assert both < 1.8 * one, f"two walks in threads took {both:.2f} s, one alone {one:.2f} s"
