#!/usr/bin/env python3
"""Runs the bundled model liquid (examples/model-liquid) from Python, as
`make example` runs it with the program, and draws the result.

    PYTHONPATH=build/python python3 examples/python/run_example.py [OUTDIR]

The result files go to OUTDIR (default: example-run-python in the current
directory), with model-liquid.png when matplotlib is there. The G(R) is
compared with the true one, as scripts/run-example.sh does.
"""

import pathlib
import sys

import numpy as np

import vexo

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLE = HERE.parent / "model-liquid"


def rms_from_truth(r, g, truth):
    """RMS deviation over 0 < R <= 20 A, on the run's grid."""
    inside = (r > 0) & (r <= 20)
    return float(np.sqrt(np.mean((g[inside] - np.interp(r[inside], truth[:, 0], truth[:, 1])) ** 2)))


def draw(result, truth, path):
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("(No figure: matplotlib is not installed; apt install python3-matplotlib.)")
        return
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(8, 7), constrained_layout=True)
    top.plot(truth[:, 0], truth[:, 1], color="0.6", lw=3, label="true G(R)")
    top.plot(result.r, result.g_direct, lw=1, label="direct transform")
    top.plot(result.r, result.g, lw=1.2, label="vexo")
    top.set(xlabel="R (Å)", ylabel="G(R)", xlim=(0, 20))
    top.legend()
    bottom.plot(result.q, result.f, ".", ms=3, color="0.5", label="data")
    bottom.plot(result.q, result.f_fit, lw=1.2, label="F(Q) of the reconstruction")
    bottom.plot(result.q, result.f_fit - result.f - 1.5, lw=0.8, label="residual (shifted by -1.5)")
    bottom.set(xlabel="Q (Å⁻¹)", ylabel="F(Q)")
    bottom.legend()
    fig.savefig(path, dpi=120)
    print(f"Figure: {path}")


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "example-run-python")
    out.mkdir(parents=True, exist_ok=True)
    settings = vexo.read_ini(EXAMPLE / "model.ini")
    q, f = vexo.read_fq(EXAMPLE / settings.Name_of_input_file)
    result = vexo.reconstruct(q, f, settings, progress=True)
    vexo.write_results(result, out)
    print(f"vexo {vexo.__version__}: {result.accepted} of {settings.NMCS} accepted steps in {result.passes} passes, "
          f"chi2(Q) {result.chi2:.6g}, density {result.density:.6g}")
    print(f"Results in {out}: start.gr, final.gr, final.iff, {settings.Name_of_temp_GR_file}")
    truth = np.loadtxt(EXAMPLE / "true.gr")
    print("RMS deviation from the true G(R), 0 < R <= 20 A:")
    print(f"  direct transform: {rms_from_truth(result.r, result.g_direct, truth):.4f}")
    print(f"  reconstruction:   {rms_from_truth(result.r, result.g, truth):.4f}")
    draw(result, truth, out / "model-liquid.png")


if __name__ == "__main__":
    main()
