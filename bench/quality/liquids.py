"""Model liquids whose G(R) is known: Percus-Yevick hard spheres and a smooth Lennard-Jones-like liquid.

Each model gives its true G(R) on any R grid and its exact F(Q) = Q[S(Q) - 1] on any Q grid.
"""
from dataclasses import dataclass
from typing import Callable

import numpy as np


@dataclass(frozen=True)
class Liquid:
    name: str
    rho: float  # number density, 1/A^3
    true_G: Callable[[np.ndarray], np.ndarray]
    F: Callable[[np.ndarray], np.ndarray]


def _sine_moments(k: np.ndarray) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
    """The integrals of x^n sin(kx) over [0, 1] for n = 1, 2, 4.

    The closed forms cancel badly at small k, where a short Gauss-Legendre rule is exact instead.
    """
    k = np.asarray(k, dtype=float)
    small = k < 4
    x, w = np.polynomial.legendre.leggauss(64)
    x, w = (x + 1) / 2, w / 2
    sines = np.sin(np.outer(k[small], x))
    moments = []
    with np.errstate(divide="ignore", invalid="ignore"):
        s, c = np.sin(k), np.cos(k)
        closed = [
            (s - k * c) / k**2,
            (2 * k * s - (k**2 - 2) * c - 2) / k**3,
            ((4 * k**3 - 24 * k) * s - (k**4 - 12 * k**2 + 24) * c + 24) / k**5,
        ]
    for n, value in zip((1, 2, 4), closed):
        value[small] = sines @ (w * x**n)
        moments.append(value)
    return tuple(moments)


def _py_structure_factor(eta: float, sigma: float, rho: float, Q: np.ndarray) -> np.ndarray:
    """S(Q) = 1 / (1 - rho c(Q)) with the PY direct correlation c(x) = -l1 - 6 eta l2 x - eta/2 l1 x^3 in the
    core (x = r/sigma) and zero outside."""
    l1 = (1 + 2 * eta) ** 2 / (1 - eta) ** 4
    l2 = -((1 + eta / 2) ** 2) / (1 - eta) ** 4
    k = Q * sigma
    m1, m2, m4 = _sine_moments(k)
    c_hat = 4 * np.pi * sigma**3 / k * (-l1 * m1 - 6 * eta * l2 * m2 - eta / 2 * l1 * m4)
    return 1 / (1 - rho * c_hat)


def hard_spheres(eta: float, sigma: float) -> Liquid:
    """PY hard spheres at packing fraction eta.

    g(R) = 0 inside the core; outside it comes from S(Q) by a fine transform. The jump of G at contact
    would make that transform ring, so a decaying step with the exact PY contact value is taken out of F(Q)
    analytically and added back in R; what remains of F falls off fast enough to cut at Q = 600.
    """
    rho = 6 * eta / (np.pi * sigma**3)
    contact_jump = 4 * np.pi * rho * sigma * (1 + eta / 2) / (1 - eta) ** 2
    decay = 1.0  # A; any length works, it only has to make the step's transform simple

    def step_G(R):
        return np.where(R > sigma, contact_jump * np.exp(-(R - sigma) / decay), 0.0)

    def step_F(Q):
        return contact_jump * (np.sin(Q * sigma) / decay + Q * np.cos(Q * sigma)) / (decay**-2 + Q**2)

    def F(Q):
        Q = np.asarray(Q, dtype=float)
        return Q * (_py_structure_factor(eta, sigma, rho, Q) - 1)

    fine_dQ, fine_Qmax = 0.002, 600.0
    fine_Q = np.arange(1, int(round(fine_Qmax / fine_dQ)) + 1) * fine_dQ
    remainder = F(fine_Q) - step_F(fine_Q)

    def true_G(R):
        R = np.asarray(R, dtype=float)
        smooth = np.array([2 / np.pi * fine_dQ * np.dot(remainder, np.sin(fine_Q * r)) for r in R])
        outside = smooth + step_G(R)
        return np.where(R > sigma, outside, -4 * np.pi * rho * R)

    return Liquid(f"HS eta={eta:g}", rho, true_G, F)


def _smooth_liquid(name: str, rho: float, wall: float, power: int, first_peak: float, period: float,
                   amplitude: float, damping: float, boost: float, width: float) -> Liquid:
    """The Boltzmann factor of an r^-power wall times damped oscillations and a sharpened first peak in the
    exponent, which keeps g positive; its F(Q) is the fine forward transform."""

    def g(R):
        with np.errstate(divide="ignore", over="ignore"):
            core = np.exp(-((wall / R) ** power))
        envelope = 2 / (1 + np.exp((R - first_peak) / damping))
        peak = boost * np.exp(-(((R - first_peak) / width) ** 2))
        return core * np.exp(amplitude * envelope * np.cos(2 * np.pi * (R - first_peak) / period) + peak)

    def true_G(R):
        R = np.asarray(R, dtype=float)
        return 4 * np.pi * rho * R * (g(R) - 1)

    fine_dR = 0.001
    fine_R = np.arange(1, 30001) * fine_dR  # g differs from 1 by less than 1e-6 long before 30 A
    fine_G = true_G(fine_R)

    def F(Q):
        Q = np.asarray(Q, dtype=float)
        return np.array([fine_dR * np.dot(fine_G, np.sin(q * fine_R)) for q in Q])

    return Liquid(name, rho, true_G, F)


def lennard_jones_like() -> Liquid:
    """A smooth liquid near argon's triple point: an r^-12 wall. The constants keep S(Q) above zero (its
    lowest is 0.04, near Q = 1.3)."""
    return _smooth_liquid("LJ-like", rho=0.0213, wall=3.1, power=12, first_peak=3.7, period=3.5, amplitude=0.7,
                          damping=1.6, boost=0.4, width=0.2)


def soft_core_like() -> Liquid:
    """A liquid of softer repulsion than the Lennard-Jones-like one, as liquid metals have: an r^-8 wall, a
    sharper first peak at 3.3 A and stronger oscillations, at a density that keeps S(Q) above 0.06. Not in the
    benchmark's own set: the studies of the extension beyond Qmax use it as a liquid no rule was tuned on."""
    return _smooth_liquid("soft-core", rho=0.022, wall=2.9, power=8, first_peak=3.3, period=3.0, amplitude=0.8,
                          damping=1.6, boost=0.5, width=0.22)


def model_liquids() -> list[Liquid]:
    sigma = 3.42  # A; off vexo's 0.05 A grid, so that no grid point sits on the contact jump
    return [hard_spheres(0.35, sigma), hard_spheres(0.45, sigma), lennard_jones_like()]
