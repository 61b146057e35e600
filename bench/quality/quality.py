"""Quality benchmark: G(R) from truncated F(Q) of model liquids with a known answer, by the standard methods
and by vexo through vexo-scan, as RMS errors against the true G(R) over 0 < R <= 20 A.

    python3 bench/quality/quality.py [--build BUILD_DIR] [--out DIR] [--quick] [--jobs N]
"""
import requirements  # noqa: F401, before numpy

import argparse
import os
import shutil
import time
from pathlib import Path

import numpy as np
import vexo

import least_squares
import report
import transforms
import vexo_runs
from liquids import Liquid, model_liquids

Q_MIN, Q_STEP, Q_MAXES = 0.4, 0.04, (12.0, 16.0)
NOISE = 0.01  # standard deviation of F(Q), as in the bundled example
R = np.arange(1, int(round(vexo_runs.R_MAX / vexo_runs.R_STEP)) + 1) * vexo_runs.R_STEP
FOLDINGS = ["even-odd", "top-bands"]  # vexo-scan's two ways of holding points out
METHODS = ["direct", "Lorch", "least squares"] + [f"vexo-scan {folds}" for folds in FOLDINGS]
DATA = {"measured": lambda Q, F: (Q, F), "+ low-Q": transforms.extend_low_q}
STEPS = 200000  # accepted steps per run, as in the bundled example and vexo-scan's runs


def measured_data(liquid: Liquid, Qmax: float, seed: int | None):
    Q = Q_MIN + Q_STEP * np.arange(int(round((Qmax - Q_MIN) / Q_STEP)) + 1)
    F = liquid.F(Q)
    if seed is not None:
        F = F + NOISE * np.random.default_rng(seed).standard_normal(Q.size)
    return Q, F


def fresh(directory: Path) -> Path:
    """vexo continues from a temp G(R) file it finds, so every run starts in an empty directory."""
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir(parents=True)
    return directory


def run_methods(Q, F, Qmax, rho, r_min, build, directory, jobs) -> tuple[dict, str]:
    G = {"direct": transforms.direct(Q, F, R, Qmax), "Lorch": transforms.lorch(Q, F, R, Qmax),
         "least squares": least_squares.regularised_least_squares(Q, F, R, rho, r_min)[0]}
    vexo_runs.write_data(directory / "data.iff", Q, F)
    settings = vexo_runs.settings_for("data.iff", rho, r_min, STEPS)
    chosen = []
    for folds in FOLDINGS:
        scanned = vexo_runs.scan(build, directory, settings, jobs, folds)
        G[f"vexo-scan {folds}"] = scanned.G
        chosen.append(scanned.chosen_lambda)
    return G, " / ".join(chosen)


def model_cases(quick: bool):
    """Every case has its seed whether or not it runs, so --quick draws the same noise as the full run."""
    cases = [(liquid, Qmax, noisy) for liquid in model_liquids() for Qmax in Q_MAXES for noisy in (False, True)]
    for index, (liquid, Qmax, noisy) in enumerate(cases, start=1):
        if quick and not (noisy and Qmax == Q_MAXES[0]):
            continue
        yield liquid, Qmax, 20240917 + index if noisy else None


def benchmark_models(build: Path, out: Path, quick: bool, jobs: int) -> list[dict]:
    rows = []
    for liquid, Qmax, seed in model_cases(quick):
        case = f"{liquid.name}, Qmax {Qmax:g}, " + ("noise" if seed else "exact")
        truth = liquid.true_G(R)
        Q, F = measured_data(liquid, Qmax, seed)
        r_min = transforms.core_edge(R, transforms.direct(Q, F, R, Qmax), liquid.rho, Qmax)
        reference = None
        for data, prepare in DATA.items():
            directory = fresh(out / case.replace(", ", "-").replace(" ", "").replace("=", "") / data.strip("+ "))
            G, chosen = run_methods(*prepare(Q, F), Qmax, liquid.rho, r_min, build, directory, jobs)
            errors = {m: report.rms(G[m], truth) for m in METHODS}
            reference = reference or errors["direct"]
            rows.append({"case": case, "data": data, "noisy": seed is not None, "rms": errors,
                         "reference": reference, "lambda": chosen})
            print(case, data, f"r_min {r_min:.3f}", {m: round(e, 4) for m, e in errors.items()}, chosen, flush=True)
    return rows


def benchmark_example(build: Path, out: Path, jobs: int) -> list[tuple[str, float]]:
    """The bundled example with its own INI file."""
    source = Path(__file__).resolve().parents[2] / "examples" / "model-liquid"
    data = np.loadtxt(source / "model.iff")
    Q, F = data[:, 0], data[:, 1]
    truth = vexo_runs.read_gr(source / "true.gr")
    rho, Qmax = 0.0213, Q[-1]
    r_min = transforms.core_edge(R, transforms.direct(Q, F, R, Qmax), rho, Qmax)
    settings = vexo.read_ini(source / "model.ini")
    runs = {"single": vexo_runs.single(Q, F, settings)}
    for folds in FOLDINGS:
        directory = fresh(out / "model-liquid" / folds)
        shutil.copy(source / "model.iff", directory)
        runs[folds] = vexo_runs.scan(build, directory, settings, jobs, folds)
    figures = [("direct sine transform", transforms.direct(Q, F, R, Qmax)),
               ("Lorch transform", transforms.lorch(Q, F, R, Qmax)),
               ("regularised least squares", least_squares.regularised_least_squares(Q, F, R, rho, r_min)[0]),
               ("vexo, its own weights", runs["single"].G)]
    figures += [(f"vexo through vexo-scan --folds {folds} (lambda {runs[folds].chosen_lambda})", runs[folds].G)
                for folds in FOLDINGS]
    return [(name, report.rms(G, truth)) for name, G in figures]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=Path("build"), help="the build directory")
    parser.add_argument("--out", type=Path, help="scratch and results (default: BUILD/bench-quality)")
    parser.add_argument("--quick", action="store_true", help="the noisy cases at Qmax 12 only")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="vexo runs at once")
    args = parser.parse_args()
    build = args.build.resolve()
    out = (args.out or build / "bench-quality").resolve()
    started = time.monotonic()
    programs = vexo_runs.programs_directory(build)
    rows = benchmark_models(programs, out, args.quick, args.jobs)
    example = benchmark_example(programs, out, args.jobs)
    text = "\n\n".join([report.case_table(rows, METHODS), report.mean_table(rows, METHODS),
                        report.example_table(example),
                        f"{time.monotonic() - started:.0f} s, vexo-scan with -j {args.jobs}"])
    (out / "quality-table.md").write_text(text + "\n")
    print("\n" + text)


if __name__ == "__main__":
    main()
