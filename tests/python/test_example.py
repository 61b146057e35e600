"""The Python example runs the bundled model liquid and writes the files that
the program writes for it."""

import os
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLE = ROOT / "examples" / "model-liquid"


def test_the_example_writes_the_programs_files(program, tmp_path):
    by_program = tmp_path / "program"
    by_program.mkdir()
    for name in ("model.ini", "model.iff"):
        shutil.copy(EXAMPLE / name, by_program)
    subprocess.run([program, "model.ini"], cwd=by_program, stdin=subprocess.DEVNULL, capture_output=True,
                   timeout=120)
    done = subprocess.run([sys.executable, str(ROOT / "examples" / "python" / "run_example.py"), str(tmp_path / "py")],
                          capture_output=True, text=True, timeout=120, env=dict(os.environ, MPLBACKEND="Agg"))
    assert done.returncode == 0, done.stderr
    assert "reconstruction:" in done.stdout
    for name in ("start.gr", "final.gr", "final.iff", "model.gr"):
        assert (tmp_path / "py" / name).read_bytes() == (by_program / name).read_bytes(), name
