"""The standard reconstructions by transform, the low-Q extension, and the low-R edge that the constrained
methods share."""
import numpy as np


def sine_transform(Q: np.ndarray, F: np.ndarray, R: np.ndarray, window: np.ndarray | None = None) -> np.ndarray:
    """G(R) = (2/pi) * trapezoid integral of F(Q) M(Q) sin(QR) dQ over the data, vexo's start.gr."""
    weights = np.full(Q.size, Q[1] - Q[0])
    weights[[0, -1]] /= 2
    if window is not None:
        weights = weights * window
    return 2 / np.pi * np.sin(np.outer(R, Q)) @ (weights * F)


def direct(Q, F, R, Qmax):
    return sine_transform(Q, F, R)


def lorch(Q, F, R, Qmax):
    """The Lorch window sin(pi Q/Qmax)/(pi Q/Qmax): damps the truncation ripples at the cost of resolution."""
    return sine_transform(Q, F, R, np.sinc(Q / Qmax))


def extend_low_q(Q: np.ndarray, F: np.ndarray, points_for_level: int = 5) -> tuple[np.ndarray, np.ndarray]:
    """Points on the data's grid from below Qmin down to the first one above 0, with S(Q) flat at the mean of
    the first points, so that the transform does not take the missing low-Q part as zero."""
    dQ = Q[1] - Q[0]
    added = int(np.floor(Q[0] / dQ - 1e-9))
    level = np.mean(F[:points_for_level] / Q[:points_for_level])  # the mean of S - 1
    Q_low = Q[0] - dQ * np.arange(added, 0, -1)
    return np.concatenate([Q_low, Q]), np.concatenate([Q_low * level, F])


def core_edge(R: np.ndarray, G: np.ndarray, rho: float, Qmax: float) -> float:
    """Below this R, g(R) is taken as zero: where g of the direct transform first rises through one half below
    its highest peak, less pi/Qmax, the resolution of the data."""
    g = 1 + G / (4 * np.pi * rho * R)
    peak = int(np.argmax(g))
    below = np.nonzero(g[:peak] < 0.5)[0]
    i = below[-1]
    crossing = R[i] + (0.5 - g[i]) / (g[i + 1] - g[i]) * (R[i + 1] - R[i])
    return crossing - np.pi / Qmax
