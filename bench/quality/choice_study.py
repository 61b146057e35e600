"""How good vexo-scan's choice of lambda is, over many noise draws: for every noisy model case and seed, the
error of the scan's final G(R) against that of the best lambda of a fixed grid (runs on all the data, scored
with the truth at hand), of regularised least squares and of the direct transform.

    python3 bench/quality/choice_study.py [--build BUILD_DIR] [--seeds 501-506] [--folds top-bands] [--jobs N]
                                          [--ini-value KEY=VALUE ...]
"""
import requirements  # noqa: F401, before numpy

import argparse
import os
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np

import least_squares
import report
import transforms
import vexo_runs
from liquids import model_liquids
from quality import Q_MAXES, R, STEPS, fresh, measured_data

# The scan's grid from lambda 100 up, with the geometric midpoints between its weights.
GRID = [100, 173, 300, 520, 1000, 1732, 3000, 5196, 9000, 15588, 27000, 46765, 81000, 140296, 243000]
LENGTHS = 2  # of STEPS accepted steps each, as a settled run of the scan has


def seed_range(text: str) -> list[int]:
    first, _, last = text.partition("-")
    return list(range(int(first), int(last or first) + 1))


def grid_run(Q: np.ndarray, F: np.ndarray, settings, weight: int) -> np.ndarray:
    """G(R) of vexo on all the data with this lambda, continued LENGTHS times."""
    return vexo_runs.single(Q, F, vexo_runs.with_values(settings, {"lambda": str(weight)}), LENGTHS).G


def ini_value(text: str) -> tuple[str, str]:
    key, equals, value = text.partition("=")
    if not equals or not key or not value:
        raise argparse.ArgumentTypeError(f"{text}: not KEY=VALUE")
    return key, value


def study_case(programs: Path, case: Path, liquid, Qmax: float, seed: int, folds: str, jobs: int,
               values: dict[str, str]) -> dict:
    Q, F = measured_data(liquid, Qmax, seed)
    truth = liquid.true_G(R)
    r_min = transforms.core_edge(R, transforms.direct(Q, F, R, Qmax), liquid.rho, Qmax)
    vexo_runs.write_data(case / "data.iff", Q, F)
    settings = vexo_runs.with_values(vexo_runs.settings_for("data.iff", liquid.rho, r_min, STEPS), values)
    scanned = vexo_runs.scan(programs, case, settings, jobs, folds)
    # The walks release the GIL: the grid's runs share the cores as the scan's processes do.
    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda w: grid_run(Q, F, settings, w), GRID))
    grid = {w: report.rms(G, truth) for w, G in zip(GRID, results)}
    best = min(grid, key=grid.get)
    return {"direct": report.rms(transforms.direct(Q, F, R, Qmax), truth),
            "least squares": report.rms(least_squares.regularised_least_squares(Q, F, R, liquid.rho, r_min)[0],
                                        truth),
            "scan": report.rms(scanned.G, truth), "chosen": scanned.chosen_lambda,
            "best of grid": grid[best], "best": best}


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=Path("build"), help="the build directory")
    parser.add_argument("--out", type=Path, help="scratch and results (default: BUILD/choice-study)")
    parser.add_argument("--seeds", type=seed_range, default=seed_range("501-506"), help="FIRST-LAST")
    parser.add_argument("--folds", default="top-bands", help="vexo-scan's --folds")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="vexo runs at once")
    parser.add_argument("--ini-value", type=ini_value, action="append", default=[], metavar="KEY=VALUE",
                        help="a value of every run's INI file other than the benchmark's (repeatable), e.g. powS=3")
    args = parser.parse_args()
    build = args.build.resolve()
    out = (args.out or build / "choice-study").resolve()
    programs = vexo_runs.programs_directory(build)
    rows = []
    for liquid in model_liquids():
        for Qmax in Q_MAXES:
            for seed in args.seeds:
                name = f"{liquid.name}, Qmax {Qmax:g}, seed {seed}"
                case = fresh(out / name.replace(", ", "-").replace(" ", "").replace("=", ""))
                row = study_case(programs, case, liquid, Qmax, seed, args.folds, args.jobs, dict(args.ini_value))
                rows.append((name, row))
                print(name, {k: (round(v, 4) if isinstance(v, float) else v) for k, v in row.items()}, flush=True)
    methods = ["least squares", "scan", "best of grid"]
    lines = ["| case | direct | least squares | vexo-scan (lambda) | best lambda of the grid |",
             "|---|---:|---:|---:|---:|"]
    for name, row in rows:
        ratio = {m: row[m] / row["direct"] for m in methods}
        lines.append(f"| {name} | {row['direct']:.4f} | {ratio['least squares']:.2f} | "
                     f"{ratio['scan']:.2f} ({row['chosen']}) | {ratio['best of grid']:.2f} ({row['best']}) |")
    means = {m: report.geometric_mean([row[m] / row["direct"] for _, row in rows]) for m in methods}
    ahead = sum(row["scan"] <= row["least squares"] for _, row in rows)
    lines.append(f"| geometric mean over {len(rows)} | 1.00 | {means['least squares']:.3f} | "
                 f"{means['scan']:.3f} | {means['best of grid']:.3f} |")
    text = "\n".join(lines) + f"\n\nvexo-scan --folds {args.folds} at or below least squares in {ahead} of {len(rows)}\n"
    (out / "choice-study.md").write_text(text)
    print("\n" + text)


if __name__ == "__main__":
    main()
