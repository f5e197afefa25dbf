# SPDX-License-Identifier: GPL-3.0-or-later
"""The energy error of one eccentric orbit under each method, plotted with matplotlib.

    /usr/bin/python3 python/examples/energy_error.py [PICTURE.png]

Writes the picture (default: build/artifacts/energy_error.png) and prints each method's
largest relative error over three orbits.
"""

import math
import os
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import sidereon  # noqa: E402
from orbits import kepler_orbit, period  # noqa: E402

ECCENTRICITY = 0.6
SAMPLES = 300


def energy_error(method):
    """Simulated times and |E(t) - E(0)| / |E(0)| over three orbits, SAMPLES points."""
    sim = kepler_orbit(ECCENTRICITY, method=method)
    ticks = math.ceil(3 * period(sim, ECCENTRICITY) * sim.accuracy)
    every = max(1, ticks // SAMPLES)
    start = sim.stats()["total"]
    times, errors = [], []
    for _ in range(ticks // every):
        sim.step(every)
        times.append(sim.time)
        errors.append(abs(sim.stats()["total"] - start) / abs(start))
    return times, errors


def main():
    default = pathlib.Path(os.environ.get("SIDEREON_ARTIFACTS_DIR", "build/artifacts"))
    picture = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default / "energy_error.png"
    picture.parent.mkdir(parents=True, exist_ok=True)
    fig, ax = plt.subplots(figsize=(8, 5), dpi=100)
    for method in sidereon.METHODS:
        times, errors = energy_error(method)
        # A zero error has no place on a logarithmic axis: it shows at the axis' floor.
        ax.semilogy(times, [max(e, 1e-17) for e in errors], label=method)
        print(f"{method:>8}: largest relative energy error {max(errors):.3g}")
    ax.set_xlabel("simulated time")
    ax.set_ylabel("|E(t) - E(0)| / |E(0)|")
    ax.set_title(f"Energy error of an orbit of eccentricity {ECCENTRICITY}, three periods")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(picture)
    print(f"picture: {picture}")


if __name__ == "__main__":
    main()
