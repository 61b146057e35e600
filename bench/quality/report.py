"""The tables of RMS errors, as Markdown."""
import numpy as np


def rms(G: np.ndarray, truth: np.ndarray) -> float:
    return float(np.sqrt(np.mean((G - truth) ** 2)))


def geometric_mean(values) -> float:
    return float(np.exp(np.mean(np.log(values))))


def case_table(rows: list[dict], methods: list[str]) -> str:
    """One line per case and data (as measured, or with the low-Q extension): each method's RMS error and,
    in brackets, its ratio to the direct transform of the measured data of that case."""
    lines = ["| case | data | " + " | ".join(methods) + " | lambda chosen (even-odd / top-bands) |",
             "|---|---|" + "---:|" * len(methods) + "---:|"]
    for row in rows:
        cells = [f"{row['rms'][m]:.4f} ({row['rms'][m] / row['reference']:.2f})" for m in methods]
        lines.append(f"| {row['case']} | {row['data']} | " + " | ".join(cells) + f" | {row['lambda']} |")
    return "\n".join(lines)


def mean_table(rows: list[dict], methods: list[str]) -> str:
    """The geometric mean of the ratios over the noisy cases, per method and data."""
    lines = ["| data | " + " | ".join(methods) + " |", "|---|" + "---:|" * len(methods)]
    for data in dict.fromkeys(row["data"] for row in rows):
        chosen = [row for row in rows if row["data"] == data and row["noisy"]]
        cells = [f"{geometric_mean([r['rms'][m] / r['reference'] for r in chosen]):.2f}" for m in methods]
        lines.append(f"| {data} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def example_table(figures: list[tuple[str, float]]) -> str:
    reference = figures[0][1]
    lines = ["| G(R) | RMS error | ratio to direct |", "|---|---:|---:|"]
    lines += [f"| {name} | {value:.4f} | {value / reference:.2f} |" for name, value in figures]
    return "\n".join(lines)
