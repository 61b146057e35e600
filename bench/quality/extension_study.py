"""The first shell's form beyond Qmax as a prior, over many noise draws: for every noisy model case and seed,
the error of vexo-scan's final G(R) without the extension, with `--extend-high-q FACTOR`, and with
`--extend-high-q auto` (the scan's own choice between the two, by held-out scores on measured points), as
ratios to the direct transform's error; the benchmark's liquids and a soft-core liquid that it does not hold.

    python3 bench/quality/extension_study.py [--build BUILD_DIR] [--seeds 601-603] [--factor 2] [--jobs N]
"""
import requirements  # noqa: F401, before numpy

import argparse
import math
import os
import subprocess
from pathlib import Path

import numpy as np

import report
import transforms
import vexo_runs
from choice_study import seed_range
from liquids import model_liquids, soft_core_like
from quality import Q_MAXES, R, STEPS, fresh, measured_data

VARIANTS = ["without", "with", "auto"]


def final_G(scan_dir: Path) -> tuple[np.ndarray, str]:
    """The final run's G and whether its data held the form: auto keeps the final run of the data it chose,
    and scans the measured points alone in DIR where the form's fit is refused."""
    if (scan_dir / "without-high-q" / "final" / "final.gr").exists():
        return vexo_runs.read_gr(scan_dir / "without-high-q" / "final" / "final.gr"), "without"
    extended = "\nmeasured " in "\n" + (scan_dir / "scan-plan.txt").read_text()
    return vexo_runs.read_gr(scan_dir / "final" / "final.gr"), "with" if extended else "without"


def table_text(rows: list[tuple[str, dict]], factor: str) -> str:
    """One line per case and seed as ratios to the direct transform's error, then the geometric means."""
    lines = [f"| case | direct | without | with ({factor} x Qmax) | auto (its choice) |", "|---|---:|---:|---:|---:|"]
    for name, row in rows:
        ratio = {v: row[v] / row["direct"] for v in VARIANTS}
        with_cell = "refused" if math.isnan(ratio["with"]) else f"{ratio['with']:.3f}"
        lines.append(f"| {name} | {row['direct']:.4f} | {ratio['without']:.3f} | {with_cell} | "
                     f"{ratio['auto']:.3f} ({row['auto chose']}) |")
    for label, chosen in (("benchmark's liquids", lambda n: not n.startswith("soft-core")),
                          ("soft-core liquid", lambda n: n.startswith("soft-core")), ("all", lambda n: True)):
        subset = [row for name, row in rows if chosen(name)]
        if not subset:
            continue
        # A refused extension is the scan without it: the user gets that G(R).
        means = {v: report.geometric_mean([(row["without"] if math.isnan(row[v]) else row[v]) / row["direct"]
                                           for row in subset]) for v in VARIANTS}
        lines.append(f"| geometric mean, {label} ({len(subset)}) | 1.00 | {means['without']:.3f} | "
                     f"{means['with']:.3f} | {means['auto']:.3f} |")
    return "\n".join(lines) + "\n"


def study_case(programs: Path, case: Path, liquid, Qmax: float, seed: int, factor: str, jobs: int) -> dict:
    Q, F = measured_data(liquid, Qmax, seed)
    truth = liquid.true_G(R)
    r_min = transforms.core_edge(R, transforms.direct(Q, F, R, Qmax), liquid.rho, Qmax)
    vexo_runs.write_data(case / "data.iff", Q, F)
    settings = vexo_runs.settings_for("data.iff", liquid.rho, r_min, STEPS)
    row = {"direct": report.rms(transforms.direct(Q, F, R, Qmax), truth)}
    for variant, options in (("without", ()), ("with", ("--extend-high-q", factor)),
                             ("auto", ("--extend-high-q", "auto"))):
        name = f"scan-{variant}"
        ini = case / f"{name}.ini"
        vexo_runs.vexo.write_ini(settings, ini)
        try:
            vexo_runs.run_scan(programs, ini, case / name, jobs, ("--final", *options), case / f"{name}.log")
        except subprocess.CalledProcessError:
            # The scan refuses data whose form, or one fold's, the fit does not describe: its log says why.
            row[variant] = math.nan
            row[f"{variant} chose"] = "refused"
            continue
        G, chosen = final_G(case / name)
        row[variant] = report.rms(G, truth)
        row[f"{variant} chose"] = chosen
    return row


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=Path("build"), help="the build directory")
    parser.add_argument("--out", type=Path, help="scratch and results (default: BUILD/extension-study)")
    parser.add_argument("--seeds", type=seed_range, default=seed_range("601-603"), help="FIRST-LAST")
    parser.add_argument("--factor", default="2", help="--extend-high-q FACTOR of the 'with' scans")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="vexo runs at once")
    parser.add_argument("--liquid", action="append", help="only the liquids of these names (repeatable)")
    args = parser.parse_args()
    build = args.build.resolve()
    out = (args.out or build / "extension-study").resolve()
    programs = vexo_runs.programs_directory(build)
    rows = []
    for liquid in model_liquids() + [soft_core_like()]:
        if args.liquid and liquid.name not in args.liquid:
            continue
        for Qmax in Q_MAXES:
            for seed in args.seeds:
                name = f"{liquid.name}, Qmax {Qmax:g}, seed {seed}"
                case = fresh(out / name.replace(", ", "-").replace(" ", "").replace("=", ""))
                row = study_case(programs, case, liquid, Qmax, seed, args.factor, args.jobs)
                rows.append((name, row))
                print(name, {k: (round(v, 4) if isinstance(v, float) else v) for k, v in row.items()}, flush=True)
    text = table_text(rows, args.factor)
    (out / "extension-study.md").write_text(text)
    print("\n" + text)


if __name__ == "__main__":
    main()
