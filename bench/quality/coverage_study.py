"""How often the bands of vexo-scan's final-sigma.gr hold the true G(R), over many noise draws: for every model
liquid and Qmax, noise even in F and noise even in S, the scan with its final run and replicas on each draw,
and the share of the R points where |G - G_true| lies within 1 and 2 sigma of the noise band and of the total
band, per region (Rdown < R <= 6 A and R > 6 A; the points fixed by the low-R constraint left out).

    python3 bench/quality/coverage_study.py [--build BUILD_DIR] [--seeds 601-603] [--replicas 20] [--jobs N]
                                            [--noise F|S] [--extend-high-q FACTOR]
"""
import requirements  # noqa: F401, before numpy

import argparse
import os
import subprocess
from pathlib import Path

import numpy as np

import transforms
import vexo_runs
from choice_study import seed_range
from liquids import model_liquids
from quality import NOISE, Q_MAXES, Q_MIN, Q_STEP, R, STEPS, fresh

NOISE_KINDS = {"F": "even in F", "S": "even in S"}
NEAR = 6.0  # the first peak and minimum lie below this, where truncation bias dominates


def noisy_data(liquid, Qmax: float, seed: int, kind: str):
    """F(Q) with Gaussian noise of NOISE in F, or of NOISE in S (so NOISE Q in F)."""
    Q = Q_MIN + Q_STEP * np.arange(int(round((Qmax - Q_MIN) / Q_STEP)) + 1)
    noise = NOISE * np.random.default_rng(seed).standard_normal(Q.size)
    return Q, liquid.F(Q) + (noise * Q if kind == "S" else noise)


def read_bands(path: Path) -> tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray]:
    """R, G, sigma of the noise and sigma in total (the noise's where the file has three columns)."""
    rows = np.loadtxt(path, comments="#")
    total = rows[:, 3] if rows.shape[1] > 3 else rows[:, 2]
    return rows[:, 0], rows[:, 1], rows[:, 2], total


def counts(error: np.ndarray, sigma: np.ndarray, inside: np.ndarray) -> np.ndarray:
    """Points, within 1 sigma, within 2 sigma."""
    e, s = np.abs(error[inside]), sigma[inside]
    return np.array([e.size, np.sum(e <= s), np.sum(e <= 2 * s)])


def study_draw(programs: Path, case: Path, liquid, Qmax: float, seed: int, kind: str, replicas: int,
               jobs: int, extend: tuple[str, ...]) -> dict | None:
    Q, F = noisy_data(liquid, Qmax, seed, kind)
    r_min = transforms.core_edge(R, transforms.direct(Q, F, R, Qmax), liquid.rho, Qmax)
    vexo_runs.write_data(case / "data.iff", Q, F)
    settings = vexo_runs.settings_for("data.iff", liquid.rho, r_min, STEPS)
    try:
        vexo_runs.scan(programs, case, settings, jobs, "top-bands", ("--replicas", str(replicas), *extend))
    except subprocess.CalledProcessError:
        return None  # the form beyond Qmax refused for these data: the scan's log says why
    Rs, G, noise, total = read_bands(case / "scan-top-bands" / "final" / "final-sigma.gr")
    error = G - liquid.true_G(Rs)
    free = Rs > settings.Rdown + 1e-9
    regions = {"near": free & (Rs <= NEAR), "far": free & (Rs > NEAR)}
    return {(band, region): counts(error, sigma, inside)
            for band, sigma in (("noise", noise), ("total", total)) for region, inside in regions.items()}


def share(c: np.ndarray) -> str:
    return f"{c[1] / c[0]:.2f} / {c[2] / c[0]:.2f}" if c[0] else "-"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=Path("build"), help="the build directory")
    parser.add_argument("--out", type=Path, help="scratch and results (default: BUILD/coverage-study)")
    parser.add_argument("--seeds", type=seed_range, default=seed_range("601-603"), help="FIRST-LAST")
    parser.add_argument("--replicas", type=int, default=20, help="vexo-scan's --replicas")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="vexo runs at once")
    parser.add_argument("--noise", choices=sorted(NOISE_KINDS), action="append", help="F, S or both (default)")
    parser.add_argument("--extend-high-q", metavar="FACTOR", help="vexo-scan's --extend-high-q for every scan")
    args = parser.parse_args()
    build = args.build.resolve()
    out = (args.out or build / "coverage-study").resolve()
    programs = vexo_runs.programs_directory(build)
    lines = ["| case | noise | draws | noise band, R <= 6 | total band, R <= 6 | noise band, R > 6 | "
             "total band, R > 6 |", "|---|---|---:|---:|---:|---:|---:|"]
    for kind in args.noise or sorted(NOISE_KINDS):
        for liquid in model_liquids():
            for Qmax in Q_MAXES:
                name = f"{liquid.name}, Qmax {Qmax:g}"
                summed: dict = {}
                draws = 0
                for seed in args.seeds:
                    case = fresh(out / f"{name}-{kind}-{seed}".replace(", ", "-").replace(" ", "").replace("=", ""))
                    extend = ("--extend-high-q", args.extend_high_q) if args.extend_high_q else ()
                    draw = study_draw(programs, case, liquid, Qmax, seed, kind, args.replicas, args.jobs, extend)
                    if draw is None:
                        print(name, kind, seed, "refused", flush=True)
                        continue
                    draws += 1
                    for key, c in draw.items():
                        summed[key] = summed.get(key, 0) + c
                    print(name, kind, seed, {f"{b} {r}": share(c) for (b, r), c in draw.items()}, flush=True)
                cells = [share(summed.get((band, region), np.zeros(3))) for region in ("near", "far")
                         for band in ("noise", "total")]
                lines.append(f"| {name} | {NOISE_KINDS[kind]} | {draws} | " + " | ".join(cells) + " |")
    text = ("Within 1 sigma / within 2 sigma (Gaussian: 0.68 / 0.95), pooled over the draws' R points.\n\n" +
            "\n".join(lines) + "\n")
    (out / "coverage-study.md").write_text(text)
    print("\n" + text)


if __name__ == "__main__":
    main()
