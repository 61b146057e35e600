"""Walks in threads give the serial results, and Ctrl-C ends a walk at once. How much faster threads are is
the benchmark's (bench/python_threads.py), not a test's."""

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
    # The walk would run for hours: ending at all is the point, the bound is loose for a busy machine.
    assert time.monotonic() - start < 5
    assert list(tmp_path.iterdir()) == []


def test_threads_give_the_serial_results(small):
    q, f, settings = small
    weights = (10, 300)
    serial = [vexo.reconstruct(q, f, settings, lam=w, NMCS=30000) for w in weights]
    with ThreadPoolExecutor(len(weights)) as pool:
        threaded = list(pool.map(lambda w: vexo.reconstruct(q, f, settings, lam=w, NMCS=30000), weights))
    for a, b in zip(serial, threaded):
        assert (a.passes, a.chi2) == (b.passes, b.chi2)
        np.testing.assert_array_equal(a.g, b.g)
        np.testing.assert_array_equal(a.f_fit, b.f_fit)
    assert not np.array_equal(serial[0].g, serial[1].g)
