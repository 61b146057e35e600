"""vexo through its Python module, and vexo-scan on a data set in a scratch directory of its own."""
import subprocess
from dataclasses import dataclass
from pathlib import Path

import numpy as np
import vexo

R_STEP, R_MAX = 0.05, 20.0


@dataclass(frozen=True)
class VexoRun:
    G: np.ndarray  # on R_STEP, 2 R_STEP, ..., R_MAX
    chosen_lambda: str  # "-" for a single run


def programs_directory(build: Path) -> Path:
    """Where vexo-scan and vexo are: the build puts them in bin/."""
    if not (build / "vexo").exists() and (build / "bin" / "vexo").exists():
        return build / "bin"
    return build


def write_data(path: Path, Q: np.ndarray, F: np.ndarray) -> None:
    path.write_text("".join(f"{q:.10g} {f:.10g}\n" for q, f in zip(Q, F)))


def settings_for(data_name: str, rho: float, r_down: float, steps: int) -> vexo.Settings:
    """The sample weights (lambda 10, miu 1, gamma 1, delta 1) and the low-R constraint below r_down, with the
    values as the benchmark's INI files have always held them."""
    return vexo.Settings(Name_of_input_file=data_name, Name_of_temp_GR_file="run.gr", dR=R_STEP, Rmax=R_MAX,
                         lam=10, miu=1, gamma=1, delta=1, kappa=1000, NMCS=steps, dG_start=0.05, powR=0, powS=2,
                         Key_to_use_constrain=1, Rdown=float(f"{r_down:.4f}"), ro0=float(f"{rho:.6g}"))


def with_values(settings: vexo.Settings, values: dict[str, str]) -> vexo.Settings:
    """The settings with these keys' values, given as an INI file writes them."""
    changed = settings.copy()
    for key, value in values.items():
        name = "lam" if key == "lambda" else key
        if name not in vexo.Settings.fields:
            raise ValueError(f"no key {key} in the INI file")
        setattr(changed, name, type(getattr(changed, name))(value))
    return changed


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


def run_scan(build: Path, ini: Path, scan_dir: Path, jobs: int, options: tuple[str, ...], log_path: Path) -> None:
    """vexo-scan INI -d SCAN_DIR -j JOBS OPTIONS, its output in log_path."""
    with open(log_path, "w") as log:
        subprocess.run([str(build / "vexo-scan"), str(ini), "-d", str(scan_dir), "-j", str(jobs),
                        *options], stdin=subprocess.DEVNULL, stdout=log,
                       stderr=subprocess.STDOUT, check=True)


def scan(build: Path, directory: Path, settings: vexo.Settings, jobs: int, folds: str,
         options: tuple[str, ...] = ()) -> VexoRun:
    """vexo-scan run.ini --final --folds FOLDS [OPTIONS] on these settings (their data file in directory); its
    final run holds G(R) with the weight chosen by cross-validation."""
    ini = directory / f"scan-{folds}.ini"
    vexo.write_ini(settings, ini)
    scan_dir = directory / f"scan-{folds}"
    run_scan(build, ini, scan_dir, jobs, ("--final", "--folds", folds, *options), directory / f"scan-{folds}.log")
    return VexoRun(read_gr(scan_dir / "final" / "final.gr"), _chosen(scan_dir / "scan-table.txt"))


def single(Q: np.ndarray, F: np.ndarray, settings: vexo.Settings, lengths: int = 1) -> VexoRun:
    """vexo with the settings' own weights, continued lengths - 1 times as from its temp G(R) file; G as
    final.gr holds it (six digits), as the program's runs gave it."""
    result = vexo.reconstruct(Q, F, settings)
    for _ in range(lengths - 1):
        result = vexo.reconstruct(Q, F, settings, start=result)
    if result.end != "finished":
        raise RuntimeError(f"vexo ended {result.end}")
    return VexoRun(np.array([float(f"{g:.6g}") for g in result.g[1:]]), "-")
