"""vexo: reconstruct G(R) from F(Q) by a Monte Carlo walk.

The calculation of the program ``vexo`` as a Python module: the same inputs
give the same numbers, and write_results writes the program's files.

    import vexo
    settings = vexo.read_ini("run.ini")
    q, f = vexo.read_fq(settings.Name_of_input_file)
    result = vexo.reconstruct(q, f, settings, NMCS=100000, progress=True)
    vexo.write_results(result, ".", data_file=settings.Name_of_input_file)

Settings are named as the INI keys, except lambda (a Python keyword), which
is ``lam``. A refusal of the program is a ValueError with its message and
detail; Ctrl-C during a walk is a KeyboardInterrupt, and nothing is written.
"""

import os
import sys
import warnings

import numpy as np

from ._vexo import Result, Settings, WalkStart, __version__, sample_settings
from . import _vexo

__all__ = [
    "Result",
    "Settings",
    "VexoWarning",
    "WalkStart",
    "__version__",
    "check",
    "read_fq",
    "read_ini",
    "read_temp_gr",
    "reconstruct",
    "sample_settings",
    "write_ini",
    "write_results",
]


class VexoWarning(UserWarning):
    """A detail that does not stop the calculation, as the program writes it
    on standard error (an INI file's keys in another order, for one)."""


def _warn(details):
    for line in details:
        warnings.warn(line, VexoWarning, stacklevel=3)


def read_ini(path):
    """The settings of an INI file. A file the program refuses is a ValueError."""
    settings, details = _vexo._read_ini(os.fspath(path))
    _warn(details)
    return settings


def write_ini(settings, path):
    """Writes settings as an INI file in the sample's layout, which vexo and
    its tools (vexo-scan) read back to the same values. A value that an INI
    file cannot hold (a file name with white space) is a ValueError, a file
    that cannot be written an OSError."""
    if not isinstance(settings, Settings):
        raise TypeError(f"settings must be vexo.Settings, not {type(settings).__name__}")
    failure = _vexo._write_ini(settings, os.fspath(path))
    if failure:
        raise OSError(failure)


def read_fq(path):
    """The (q, f) columns of an F(Q) data file as float64 arrays, on the
    equally spaced grid the calculation uses. A file the program refuses is a
    ValueError."""
    q, f, details = _vexo._read_fq(os.fspath(path))
    _warn(details)
    return q, f


def read_temp_gr(path):
    """The state a temp G(R) file holds, to continue from (start=), or None
    when there is no such file. A file that exists but cannot be used is a
    ValueError."""
    start, details = _vexo._read_temp_gr(os.fspath(path))
    _warn(details)
    return start


def _settings_with(settings, overrides):
    if settings is None:
        settings = sample_settings()
    elif not isinstance(settings, Settings):
        raise TypeError(f"settings must be vexo.Settings, not {type(settings).__name__}")
    settings = settings.copy()
    for name, value in overrides.items():
        attribute = "lam" if name == "lambda" else name
        if attribute not in Settings.fields:
            raise TypeError(
                f"reconstruct() got an unexpected keyword argument '{name}' "
                f"(the settings are {', '.join(Settings.fields)})"
            )
        setattr(settings, attribute, value)
    return settings


def _start_of(start):
    if start is None or isinstance(start, WalkStart):
        return start
    if isinstance(start, Result):
        return _vexo._as_written(start)
    raise TypeError(f"start must be a vexo.Result, a vexo.WalkStart or None, not {type(start).__name__}")


def _columns(q, f):
    q = np.ascontiguousarray(q, dtype=np.float64)
    f = np.ascontiguousarray(f, dtype=np.float64)
    if q.ndim != 1 or f.ndim != 1:
        raise ValueError(f"q and f must be one-dimensional (their shapes are {q.shape} and {f.shape})")
    return q, f


class _Bar:
    """progress=True: a tqdm bar of the accepted steps in a terminal or a
    notebook; elsewhere (a pipe, a batch job's log), or without tqdm, a line
    on standard error, rewritten in a terminal and written at every tenth
    elsewhere."""

    def __init__(self, total):
        self.total = total
        self.bar = None
        self.shown = -1
        self.terminal = sys.stderr.isatty()
        if self.terminal or "ipykernel" in sys.modules:
            try:
                from tqdm.auto import tqdm
            except ImportError:
                pass
            else:
                self.bar = tqdm(total=total, unit="step", unit_scale=True, desc="vexo", leave=True)

    def __call__(self, p):
        if self.bar is not None:
            self.bar.update(p["accepted"] - self.bar.n)
            self.bar.set_postfix(chi2=f"{p['chi2']:.4g}", dG=f"{p['dG']:.3g}", refresh=False)
            return
        share = p["accepted"] / self.total if self.total > 0 else 1.0
        text = f"vexo: {p['accepted']} of {self.total} accepted, {p['passes']} passes, chi2 {p['chi2']:.6g}"
        if self.terminal:
            sys.stderr.write("\r" + text + "\x1b[K")
            sys.stderr.flush()
        elif int(share * 10) > self.shown:
            self.shown = int(share * 10)
            print(text, file=sys.stderr, flush=True)

    def close(self):
        if self.bar is not None:
            self.bar.close()
        elif self.terminal:
            sys.stderr.write("\n")
            sys.stderr.flush()


def check(q, f, settings=None, start=None, **overrides):
    """Raises the ValueError that reconstruct would raise for these inputs,
    before a walk; returns None when the program would start."""
    settings = _settings_with(settings, overrides)
    q, f = _columns(q, f)
    _vexo._check(q, f, settings, _start_of(start), "the F(Q) columns")


def reconstruct(q, f, settings=None, start=None, progress=None, progress_interval=0.2, **overrides):
    """Reconstructs G(R) from F(Q) on an equally spaced grid q, as the program
    does from its data file.

    settings: vexo.Settings (None: the sample's); any setting may be given by
      its name as well (lam=3000, NMCS=100000), which changes only this call.
    start: where to continue from instead of the direct transform. A Result
      continues as the program continues from the temp G(R) file that the
      result writes (its state rounded as the file prints it), so a chain of
      calls gives the numbers of a chain of runs; a WalkStart (read_temp_gr's,
      or a result's .last, which is not rounded) continues from itself.
    progress: None; True for a tqdm bar (a line on standard error without
      tqdm); or a callable given a dict (accepted, passes, NMCS, thermalising,
      energy, chi2, dG) at most every progress_interval seconds and with the
      end's state. If it returns False the walk stops as with the key q, and
      the result is whole (end "stopped"); an exception it raises stops the
      walk and propagates.

    The GIL is released while the walk runs, so walks in several threads run
    side by side. Ctrl-C raises KeyboardInterrupt within a second.
    """
    settings = _settings_with(settings, overrides)
    q, f = _columns(q, f)
    start = _start_of(start)
    bar = None
    callback = progress
    if progress is True:
        bar = callback = _Bar(settings.NMCS)
    elif progress is False:
        callback = None
    elif progress is not None and not callable(progress):
        raise TypeError(f"progress must be None, True or a callable, not {type(progress).__name__}")
    try:
        return _vexo._reconstruct(q, f, settings, start, callback, progress_interval, "the F(Q) columns")
    finally:
        if bar is not None:
            bar.close()


def write_results(result, directory=".", data_file=None):
    """Writes start.gr, final.gr, final.iff, the temp G(R) file named in the
    result's settings and run-info.txt in directory, as the program does:
    each file whole or not at all. A file that cannot be written is an
    OSError (the others are written).

    data_file: the F(Q) file the result's data came from (read_fq's path).
      run-info.txt then names it with its size and SHA-256, as the program
      does; a file that does not hold the result's very data (Q grid and F,
      bit for bit) is a ValueError, and nothing is written. Without it,
      run-info.txt names no data file: it has no data_file, data_size and
      data_sha256 lines, and its Q grid is the result's q column."""
    if not isinstance(result, Result):
        raise TypeError(f"result must be a vexo.Result, not {type(result).__name__}")
    if data_file is not None:
        data_file = os.fspath(data_file)
    failure = _vexo._write_results(result, os.fspath(directory), data_file)
    if failure:
        raise OSError(failure)
