"""vexo and vexo-scan on a data set, each in a scratch directory of its own."""
import re
import subprocess
from dataclasses import dataclass
from pathlib import Path

import numpy as np

R_STEP, R_MAX = 0.05, 20.0


@dataclass(frozen=True)
class VexoRun:
    G: np.ndarray  # on R_STEP, 2 R_STEP, ..., R_MAX
    chosen_lambda: str  # "-" for a single run


def programs_directory(build: Path) -> Path:
    """Where vexo and vexo-scan are: the build puts them in bin/."""
    if not (build / "vexo").exists() and (build / "bin" / "vexo").exists():
        return build / "bin"
    return build


def write_data(path: Path, Q: np.ndarray, F: np.ndarray) -> None:
    path.write_text("".join(f"{q:.10g} {f:.10g}\n" for q, f in zip(Q, F)))


def write_ini(path: Path, data_name: str, rho: float, r_down: float, steps: int) -> None:
    """The sample weights (lambda 10, miu 1, gamma 1, delta 1) and the low-R constraint below r_down."""
    pairs = [("Name_of_input_file", data_name), ("Name_of_temp_GR_file", "run.gr"),
             ("dR", R_STEP), ("Rmax", R_MAX), ("lambda", 10), ("miu", 1), ("gamma", 1), ("delta", 1),
             ("kappa", 1000), ("NMCS", steps), ("dG_start", 0.05), ("powR", 0), ("powS", 2),
             ("Key_to_use_constrain", 1), ("Rdown", f"{r_down:.4f}"), ("ro0", f"{rho:.6g}")]
    path.write_text("".join(f"{key}    {value}\n\n" for key, value in pairs))


def with_values(ini_text: str, values: dict[str, str]) -> str:
    """The INI text with these keys' values replaced."""
    for key, value in values.items():
        ini_text, found = re.subn(rf"^{re.escape(key)}\s+\S+", f"{key}    {value}", ini_text, flags=re.M)
        if not found:
            raise ValueError(f"no key {key} in the INI file")
    return ini_text


def read_gr(path: Path) -> np.ndarray:
    """G on the grid above R = 0 from a result file's first two columns."""
    rows = np.loadtxt(path, comments="#", usecols=(0, 1))
    inside = (rows[:, 0] > R_STEP / 2) & (rows[:, 0] <= R_MAX + R_STEP / 2)
    return rows[inside, 1]


def _chosen(scan_table: Path) -> str:
    for line in scan_table.read_text().splitlines():
        if "chosen" in (word.strip(",;") for word in line.split()):
            return line.split()[0]
    return "?"


def scan(build: Path, directory: Path, ini: Path, jobs: int, folds: str) -> VexoRun:
    """vexo-scan INI --final --folds FOLDS; its final run holds G(R) with the weight chosen by cross-validation."""
    scan_dir = directory / f"scan-{folds}"
    with open(directory / f"scan-{folds}.log", "w") as log:
        subprocess.run([str(build / "vexo-scan"), str(ini), "--final", "--folds", folds, "-d", str(scan_dir),
                        "-j", str(jobs), "--vexo", str(build / "vexo")], stdin=subprocess.DEVNULL, stdout=log,
                       stderr=subprocess.STDOUT, check=True)
    return VexoRun(read_gr(scan_dir / "final" / "final.gr"), _chosen(scan_dir / "scan-table.txt"))


def single(build: Path, directory: Path, ini_name: str) -> VexoRun:
    """One run of vexo with the INI file's own weights; its exit status 1 means NMCS steps were done."""
    with open(directory / "vexo.log", "w") as log:
        status = subprocess.run([str(build / "vexo"), ini_name], cwd=directory, stdin=subprocess.DEVNULL,
                                stdout=log, stderr=subprocess.STDOUT).returncode
    if status != 1:
        raise RuntimeError(f"vexo in {directory} ended with status {status}")
    return VexoRun(read_gr(directory / "final.gr"), "-")
