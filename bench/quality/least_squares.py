"""Regularised least squares: G(R) on the grid that fits F(Q) with a second-difference penalty, G on the
line -4 pi rho R below the core edge, g >= 0 above it, the penalty's weight by generalised
cross-validation."""
import numpy as np
from scipy.optimize import lsq_linear

WEIGHTS = np.logspace(-9, 3, 61)


def forward_matrix(Q: np.ndarray, R: np.ndarray) -> np.ndarray:
    """F = A G, the trapezoid sum over the R grid from G(0) = 0; the last point at half weight."""
    weights = np.full(R.size, R[1] - R[0])
    weights[-1] /= 2
    return np.sin(np.outer(Q, R)) * weights


def second_differences(n: int) -> np.ndarray:
    return np.diff(np.eye(n), n=2, axis=0)


def _gcv(A, b, L, c, weight):
    """GCV of the unconstrained problem min |A x - b|^2 + weight |L x - c|^2: the bounds are left out, since
    they make the fit nonlinear in the data and the trace of the influence matrix undefined."""
    normal = A.T @ A + weight * (L.T @ L)
    x = np.linalg.solve(normal, A.T @ b + weight * (L.T @ c))
    influence_trace = np.trace(A @ np.linalg.solve(normal, A.T))
    m = b.size
    return m * np.sum((A @ x - b) ** 2) / (m - influence_trace) ** 2


def regularised_least_squares(Q, F, R, rho, r_min) -> tuple[np.ndarray, float]:
    """The G(R) on R and the weight chosen."""
    line = -4 * np.pi * rho * R
    fixed = R <= r_min
    A_full = forward_matrix(Q, R)
    D = second_differences(R.size)
    A, b = A_full[:, ~fixed], F - A_full[:, fixed] @ line[fixed]
    L, c = D[:, ~fixed], -D[:, fixed] @ line[fixed]
    weight = min(WEIGHTS, key=lambda w: _gcv(A, b, L, c, w))
    root = np.sqrt(weight)
    solution = lsq_linear(np.vstack([A, root * L]), np.concatenate([b, root * c]),
                          bounds=(line[~fixed], np.inf), method="bvls")
    G = line.copy()
    G[~fixed] = solution.x
    return G, weight
