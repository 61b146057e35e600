"""What the Python module's tests share: data made here, as tests/synthetic_fq.h
makes them for the C++ tests, and INI files in the sample's layout."""

import math
import os
import shutil

import numpy as np
import pytest

INI_KEYS = (
    "Name_of_input_file", "Name_of_temp_GR_file", "dR", "Rmax", "lambda", "miu", "gamma", "delta",
    "kappa", "NMCS", "dG_start", "powR", "powS", "Key_to_use_constrain", "Rdown", "ro0",
)

# A small calculation: 96 points of data, 150 of G(R).
SMALL = {
    "Name_of_input_file": "data.iff", "Name_of_temp_GR_file": "run.gr", "dR": "0.1", "Rmax": "15",
    "lambda": "10", "miu": "1", "gamma": "1", "delta": "1", "kappa": "1000", "NMCS": "3000",
    "dG_start": "0.05", "powR": "0", "powS": "2", "Key_to_use_constrain": "0", "Rdown": "1.5",
    "ro0": "0.0213",
}


def synthetic_f(q, i, ripple=0.0):
    """A damped oscillation like a simple liquid's, less a smooth low-Q part."""
    return 2.5 * math.sin(3.7 * q) * math.exp(-0.02 * q * q) - 0.8 * math.exp(-q) + ripple * math.sin(37.1 * i)


def fq_text(qmin=0.5, dq=0.1, count=96, ripple=0.0):
    lines = []
    for i in range(count):
        q = qmin + dq * i
        lines.append(f"{q:.6f} {synthetic_f(q, i, ripple):.8f}\n")
    return "".join(lines)


def fq_columns(qmin=0.5, dq=0.1, count=96, ripple=0.0):
    """The columns that fq_text's file holds, as the file spells them."""
    rows = [line.split() for line in fq_text(qmin, dq, count, ripple).splitlines()]
    return np.array([float(r[0]) for r in rows]), np.array([float(r[1]) for r in rows])


def ini_text(**changes):
    values = dict(SMALL)
    values.update({("lambda" if k == "lam" else k): str(v) for k, v in changes.items()})
    return "".join(f"{key}    {values[key]}\n\n" for key in INI_KEYS)


@pytest.fixture
def program():
    """The built vexo, as CTest names it, else the one on PATH."""
    path = os.environ.get("VEXO_PROGRAM") or shutil.which("vexo")
    if not path:
        pytest.skip("the program vexo is not built (VEXO_PROGRAM)")
    return path


@pytest.fixture
def small_run(tmp_path):
    """A directory with the small calculation's INI and data files."""
    (tmp_path / "run.ini").write_text(ini_text())
    (tmp_path / "data.iff").write_text(fq_text())
    return tmp_path
