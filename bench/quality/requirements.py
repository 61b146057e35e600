"""Imported first by the benchmark's scripts: a clear message, not a traceback, where numpy, scipy or vexo's
Python module is missing. The module is taken from the build given by --build (default build) unless
PYTHONPATH finds one."""
import importlib.util
import sys
from pathlib import Path

_missing = [name for name in ("numpy", "scipy") if importlib.util.find_spec(name) is None]
if _missing:
    sys.exit(f"{sys.executable} has no {' and no '.join(_missing)}; the quality benchmark needs both "
             "(Debian: apt-get install python3-numpy python3-scipy; another interpreter: PYTHON=... or its own "
             "packages)")


def _build_argument() -> Path:
    for index, argument in enumerate(sys.argv):
        if argument == "--build" and index + 1 < len(sys.argv):
            return Path(sys.argv[index + 1])
        if argument.startswith("--build="):
            return Path(argument.partition("=")[2])
    return Path("build")


if importlib.util.find_spec("vexo") is None:
    sys.path.insert(0, str(_build_argument().resolve() / "python"))
    if importlib.util.find_spec("vexo") is None:
        sys.exit(f"no Python module vexo in {_build_argument() / 'python'} for {sys.executable}; the quality "
                 "benchmark runs vexo through it (a build with pybind11-dev and python3-numpy makes it)")
