"""Imported first by the benchmark's scripts: a clear message, not a traceback, where numpy or scipy is missing."""
import importlib.util
import sys

_missing = [name for name in ("numpy", "scipy") if importlib.util.find_spec(name) is None]
if _missing:
    sys.exit(f"{sys.executable} has no {' and no '.join(_missing)}; the quality benchmark needs both "
             "(Debian: apt-get install python3-numpy python3-scipy; another interpreter: PYTHON=... or its own "
             "packages)")
