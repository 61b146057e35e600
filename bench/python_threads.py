"""How much two reconstructions in two Python threads gain over one after the other: the module releases the
GIL while a walk runs, so on two free cores the pair takes about the time of one.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_threads.py [--steps N]
"""
import argparse
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
import vexo

EXAMPLE = Path(__file__).resolve().parents[1] / "examples" / "model-liquid"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--steps", type=int, default=400000, help="accepted steps of each walk")
    args = parser.parse_args()
    settings = vexo.read_ini(EXAMPLE / "model.ini")
    q, f = vexo.read_fq(EXAMPLE / "model.iff")
    weights = (9000, 27000)
    begin = time.monotonic()
    serial = [vexo.reconstruct(q, f, settings, lam=w, NMCS=args.steps) for w in weights]
    one_after_the_other = time.monotonic() - begin
    begin = time.monotonic()
    with ThreadPoolExecutor(len(weights)) as pool:
        threaded = list(pool.map(lambda w: vexo.reconstruct(q, f, settings, lam=w, NMCS=args.steps), weights))
    side_by_side = time.monotonic() - begin
    same = all(np.array_equal(a.g, b.g) and a.passes == b.passes for a, b in zip(serial, threaded))
    print(f"two walks of {args.steps} accepted steps: {one_after_the_other:.2f} s one after the other, "
          f"{side_by_side:.2f} s in two threads, ratio {side_by_side / one_after_the_other:.2f}; "
          f"results {'the same' if same else 'DIFFERENT'}")


if __name__ == "__main__":
    main()
